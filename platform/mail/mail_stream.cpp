#include "platform/mail/mail_stream.h"

#include "platform/os/unique_fd.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace bf::mail {
namespace {

using Clock = std::chrono::steady_clock;

template <auto Release>
struct ReleaseWith {
  void operator()(auto* handle) const noexcept { Release(handle); }
};
using SslCtxPtr = std::unique_ptr<SSL_CTX, ReleaseWith<SSL_CTX_free>>;
using SslPtr = std::unique_ptr<SSL, ReleaseWith<SSL_free>>;
using AddrInfoPtr = std::unique_ptr<addrinfo, ReleaseWith<freeaddrinfo>>;

using os::UniqueFd;

std::string SystemError(int code) { return std::strerror(code); }

// Everything OpenSSL queued, oldest first; the queue is left empty for the next call.
std::string DrainOpenSslErrors() {
  std::string text;
  while (unsigned long code = ERR_get_error()) {
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    if (!text.empty()) text += "; ";
    text += buffer;
  }
  return text.empty() ? "no details" : text;
}

int RemainingMs(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Waits until fd is ready for events; false when the deadline passed first.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    int ready = ::poll(&entry, 1, RemainingMs(deadline));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // let the following call report the error
  }
}

// A write to a socket the peer closed raises SIGPIPE, which would end the engine. OpenSSL
// writes with write(2), so the signal is blocked for the call and a pending one consumed.
class SigpipeBlock {
 public:
  SigpipeBlock() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigpending(&m_pendingBefore);
    pthread_sigmask(SIG_BLOCK, &pipe, &m_old);
  }
  ~SigpipeBlock() {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE) && !sigismember(&m_pendingBefore, SIGPIPE)) {
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      timespec zero{0, 0};
      sigtimedwait(&pipe, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
  }

 private:
  sigset_t m_old;
  sigset_t m_pendingBefore;
};

bool IsIpLiteral(const std::string& host) {
  unsigned char address[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), address) == 1 ||
         inet_pton(AF_INET6, host.c_str(), address) == 1;
}

Result<UniqueFd> ConnectSocket(const Endpoint& endpoint, const std::string& peer,
                               Clock::time_point deadline) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string service = std::to_string(endpoint.port);
  int lookup = ::getaddrinfo(endpoint.host.c_str(), service.c_str(), &hints, &found);
  if (lookup != 0) {
    return Status(ErrorKind::kTransient,
                  "cannot resolve " + endpoint.host + ": " + ::gai_strerror(lookup));
  }
  AddrInfoPtr addresses(found);
  std::string lastError = "no address";
  for (addrinfo* address = addresses.get(); address; address = address->ai_next) {
    UniqueFd fd(::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                         address->ai_protocol));
    if (fd.get() < 0) {
      lastError = SystemError(errno);
      continue;
    }
    if (::connect(fd.get(), address->ai_addr, address->ai_addrlen) == 0) return fd;
    if (errno != EINPROGRESS) {
      lastError = SystemError(errno);
      continue;
    }
    if (!WaitFor(fd.get(), POLLOUT, deadline)) {
      return Status(ErrorKind::kTransient, "connecting to " + peer + " timed out after " +
                                               std::to_string(endpoint.connectTimeoutMs) + " ms");
    }
    int socketError = 0;
    socklen_t length = sizeof socketError;
    ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &socketError, &length);
    if (socketError == 0) return fd;
    lastError = SystemError(socketError);
  }
  return Status(ErrorKind::kTransient, "cannot connect to " + peer + ": " + lastError);
}

class PlainOrTlsStream final : public MailStream {
 public:
  PlainOrTlsStream(UniqueFd fd, std::string peer, int readTimeoutMs, Clock::time_point commandDeadline)
      : m_fd(std::move(fd)), m_peer(std::move(peer)), m_readTimeoutMs(readTimeoutMs), m_commandDeadline(commandDeadline) {}
  ~PlainOrTlsStream() override { Close(); }

  Status StartTls(const Endpoint& endpoint, Clock::time_point deadline);

  Status Write(std::string_view bytes) override;
  Result<std::size_t> Read(char* buffer, std::size_t capacity) override;
  void SetReadTimeout(int milliseconds) override { m_readTimeoutMs = milliseconds; }
  Status UpgradeToTls(const Endpoint& endpoint) override;
  void Close() override;
  const std::string& Peer() const override { return m_peer; }

 private:
  Clock::time_point ReadDeadline() const {
    return std::min(Clock::now() + std::chrono::milliseconds(m_readTimeoutMs), m_commandDeadline);
  }
  Status Silent() const {
    if (Clock::now() >= m_commandDeadline) return OutOfTime();
    return Status(ErrorKind::kTransient, "no answer from " + m_peer + " within " +
                                             std::to_string(m_readTimeoutMs) + " ms");
  }
  Status OutOfTime() const {
    return Status(ErrorKind::kTransient, "the command's time with " + m_peer + " ran out");
  }
  Status ClosedByPeer() const {
    return Status(ErrorKind::kTransient, m_peer + " closed the connection");
  }
  Status TlsFailure(const char* what) const {
    return Status(ErrorKind::kTransient,
                  std::string("TLS ") + what + " with " + m_peer + " failed: " + DrainOpenSslErrors());
  }

  UniqueFd m_fd;
  SslCtxPtr m_context;
  SslPtr m_ssl;
  std::string m_peer;
  int m_readTimeoutMs;
  Clock::time_point m_commandDeadline;
  bool m_broken = false;  // no close_notify after a failed TLS call
};

Status PlainOrTlsStream::StartTls(const Endpoint& endpoint, Clock::time_point deadline) {
  ERR_clear_error();
  m_context.reset(SSL_CTX_new(TLS_client_method()));
  if (!m_context) return TlsFailure("set-up");
  SSL_CTX_set_min_proto_version(m_context.get(), TLS1_2_VERSION);
  SSL_CTX_set_verify(m_context.get(), SSL_VERIFY_PEER, nullptr);
  int rootsLoaded = endpoint.caFile.empty()
                        ? SSL_CTX_set_default_verify_paths(m_context.get())
                        : SSL_CTX_load_verify_locations(m_context.get(), endpoint.caFile.c_str(), nullptr);
  if (rootsLoaded != 1) {
    return Status(ErrorKind::kLocal, "cannot load trusted certificates: " + DrainOpenSslErrors());
  }
  m_ssl.reset(SSL_new(m_context.get()));
  if (!m_ssl || SSL_set_fd(m_ssl.get(), m_fd.get()) != 1) return TlsFailure("set-up");
  // The certificate must name what the user typed: a DNS name (sent as SNI too) or an address.
  bool named = IsIpLiteral(endpoint.host)
                   ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl.get()), endpoint.host.c_str()) == 1
                   : SSL_set1_host(m_ssl.get(), endpoint.host.c_str()) == 1 &&
                         SSL_set_tlsext_host_name(m_ssl.get(), endpoint.host.c_str()) == 1;
  if (!named) return TlsFailure("set-up");

  for (;;) {
    SigpipeBlock block;
    int result = SSL_connect(m_ssl.get());
    if (result == 1) return Status();
    int error = SSL_get_error(m_ssl.get(), result);
    short events = error == SSL_ERROR_WANT_READ ? POLLIN : error == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
    if (events == 0) {
      m_broken = true;
      long verdict = SSL_get_verify_result(m_ssl.get());
      if (verdict != X509_V_OK) {
        ERR_clear_error();
        return Status(ErrorKind::kCertificate, "certificate of " + m_peer + " not accepted: " +
                                                   X509_verify_cert_error_string(verdict));
      }
      if (error == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) {
        return Status(ErrorKind::kTransient, "TLS handshake with " + m_peer +
                                                 " failed: the server closed the connection");
      }
      return TlsFailure("handshake");
    }
    if (!WaitFor(m_fd.get(), events, deadline)) {
      m_broken = true;
      return Status(ErrorKind::kTransient, "TLS handshake with " + m_peer + " timed out");
    }
  }
}

Status PlainOrTlsStream::UpgradeToTls(const Endpoint& endpoint) {
  if (m_fd.get() < 0) return Status(ErrorKind::kLocal, "not connected to " + m_peer);
  if (m_ssl) return Status(ErrorKind::kLocal, "TLS is already running with " + m_peer);
  Status started =
      StartTls(endpoint, std::min(Clock::now() + std::chrono::milliseconds(endpoint.connectTimeoutMs), m_commandDeadline));
  if (!started) {
    // Nothing may go on over the plain socket once encryption was asked for.
    m_broken = true;
    Close();
  }
  return started;
}

Status PlainOrTlsStream::Write(std::string_view bytes) {
  if (m_fd.get() < 0) return Status(ErrorKind::kLocal, "not connected to " + m_peer);
  if (Clock::now() >= m_commandDeadline) return OutOfTime();
  while (!bytes.empty()) {
    auto deadline = ReadDeadline();
    std::size_t written = 0;
    short waitFor = 0;
    if (m_ssl) {
      SigpipeBlock block;
      ERR_clear_error();
      int result = SSL_write_ex(m_ssl.get(), bytes.data(), bytes.size(), &written);
      if (result != 1) {
        int error = SSL_get_error(m_ssl.get(), result);
        if (error == SSL_ERROR_WANT_WRITE) {
          waitFor = POLLOUT;
        } else if (error == SSL_ERROR_WANT_READ) {
          waitFor = POLLIN;
        } else {
          m_broken = true;
          return error == SSL_ERROR_SYSCALL ? ClosedByPeer() : TlsFailure("write");
        }
      }
    } else {
      ssize_t result = ::send(m_fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (result >= 0) {
        written = static_cast<std::size_t>(result);
      } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
        waitFor = POLLOUT;
      } else if (errno != EINTR) {
        return Status(ErrorKind::kTransient, "cannot send to " + m_peer + ": " + SystemError(errno));
      }
    }
    bytes.remove_prefix(written);
    if (waitFor != 0 && !WaitFor(m_fd.get(), waitFor, deadline)) return Silent();
  }
  return Status();
}

Result<std::size_t> PlainOrTlsStream::Read(char* buffer, std::size_t capacity) {
  if (m_fd.get() < 0) return Status(ErrorKind::kLocal, "not connected to " + m_peer);
  if (Clock::now() >= m_commandDeadline) return OutOfTime();
  auto deadline = ReadDeadline();
  for (;;) {
    short waitFor = POLLIN;
    if (m_ssl) {
      SigpipeBlock block;
      ERR_clear_error();
      std::size_t received = 0;
      int result = SSL_read_ex(m_ssl.get(), buffer, capacity, &received);
      if (result == 1) return received;
      int error = SSL_get_error(m_ssl.get(), result);
      if (error == SSL_ERROR_ZERO_RETURN) return ClosedByPeer();
      if (error == SSL_ERROR_WANT_WRITE) {
        waitFor = POLLOUT;
      } else if (error != SSL_ERROR_WANT_READ) {
        m_broken = true;
        return error == SSL_ERROR_SYSCALL ? ClosedByPeer() : TlsFailure("read");
      }
    } else {
      ssize_t result = ::recv(m_fd.get(), buffer, capacity, 0);
      if (result > 0) return static_cast<std::size_t>(result);
      if (result == 0) return ClosedByPeer();
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        return Status(ErrorKind::kTransient, "cannot receive from " + m_peer + ": " + SystemError(errno));
      }
    }
    if (!WaitFor(m_fd.get(), waitFor, deadline)) return Silent();
  }
}

void PlainOrTlsStream::Close() {
  if (m_ssl && !m_broken && m_fd.get() >= 0) {
    SigpipeBlock block;
    SSL_shutdown(m_ssl.get());  // one try: the peer's close_notify is not awaited
  }
  ERR_clear_error();
  m_ssl.reset();
  m_context.reset();
  m_fd.Reset();
}

}  // namespace

Result<std::unique_ptr<MailStream>> OpenMailStream(const Endpoint& endpoint) {
  std::string peer = endpoint.host + ":" + std::to_string(endpoint.port);
  if (endpoint.host.empty() || endpoint.port == 0) {
    return Status(ErrorKind::kLocal, "no server address or port given");
  }
  auto deadline = std::min(Clock::now() + std::chrono::milliseconds(endpoint.connectTimeoutMs), endpoint.deadline);
  Result<UniqueFd> fd = ConnectSocket(endpoint, peer, deadline);
  if (!fd) return fd.status();
  auto stream = std::make_unique<PlainOrTlsStream>(std::move(fd.value()), peer, endpoint.readTimeoutMs, endpoint.deadline);
  if (endpoint.implicitTls) {
    if (Status started = stream->StartTls(endpoint, deadline); !started) return started;
  }
  return std::unique_ptr<MailStream>(std::move(stream));
}

}  // namespace bf::mail

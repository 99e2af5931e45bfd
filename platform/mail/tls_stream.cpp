// A mail stream over TLS, on OpenSSL 3: the inside of ostrel_tls.so.
//
// States: handshaking (StartTls) -> open -> closed. A failed handshake, read or write marks the
// stream broken: no close_notify goes out after it, and the socket is closed with the stream.
#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>

#include <utility>

#include "platform/base/release_with.h"
#include "platform/mail/tls_layer.h"

namespace bf::mail {
namespace {

using SslCtxPtr = std::unique_ptr<SSL_CTX, bf::ReleaseWith<SSL_CTX_free>>;
using SslPtr = std::unique_ptr<SSL, bf::ReleaseWith<SSL_free>>;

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
  return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

// A refusal after the directory alone is judged again by OpenSSL's whole default set: the bundle
// file and whatever else its defaults add, added to the directory. The second verification
// runs from scratch on a fresh context with the connection's own parameters (host name, purpose,
// depth, security level), so its verdict and reason are what the default set has to say.
int VerifyAgainstAllDefaultRoots(X509_STORE_CTX* first) {
  X509_STORE* store = X509_STORE_CTX_get0_store(first);
  if (X509_STORE_set_default_paths(store) != 1) return 0;  // keeps the first refusal
  ERR_clear_error();
  std::unique_ptr<X509_STORE_CTX, bf::ReleaseWith<X509_STORE_CTX_free>> again(X509_STORE_CTX_new());
  const int sslIndex = SSL_get_ex_data_X509_STORE_CTX_idx();
  X509* server = X509_STORE_CTX_get0_cert(first);
  if (!again || X509_STORE_CTX_init(again.get(), store, server, X509_STORE_CTX_get0_untrusted(first)) != 1 ||
      X509_VERIFY_PARAM_set1(X509_STORE_CTX_get0_param(again.get()), X509_STORE_CTX_get0_param(first)) != 1 ||
      X509_STORE_CTX_set_ex_data(again.get(), sslIndex, X509_STORE_CTX_get_ex_data(first, sslIndex)) != 1) {
    return 0;
  }
  X509_STORE_CTX_set_verify_cb(again.get(), X509_STORE_CTX_get_verify_cb(first));
  const bool verified = X509_verify_cert(again.get()) == 1;
  int error = X509_STORE_CTX_get_error(again.get());
  if (!verified && error == X509_V_OK) error = X509_V_ERR_UNSPECIFIED;
  if (verified) error = X509_V_OK;
  X509_STORE_CTX_set0_verified_chain(first, X509_STORE_CTX_get1_chain(again.get()));
  X509_STORE_CTX_set_error_depth(first, X509_STORE_CTX_get_error_depth(again.get()));
  X509_STORE_CTX_set_current_cert(first, X509_STORE_CTX_get_current_cert(again.get()));
  X509_STORE_CTX_set_error(first, error);
  return verified ? 1 : 0;
}

// Most chains end at a root the hashed directory holds; looking it up there reads that one file
// when it is needed, where loading the bundle file parses every root of the system first.
int VerifyWithDirectoryFirst(X509_STORE_CTX* context, void*) {
  if (X509_verify_cert(context) == 1) return 1;
  return VerifyAgainstAllDefaultRoots(context);
}

// What the server's certificate is checked against: the given CA file alone, or the system's
// default roots. With SSL_CERT_FILE set they are loaded as OpenSSL's defaults load them. Otherwise
// the hashed directory (SSL_CERT_DIR, else OpenSSL's own) is tried first and the whole default
// set only for a chain the directory does not verify; either way only roots of the default set
// are trusted, and a refusal is the verdict of the whole default set, with its reason.
bool TrustRoots(SSL_CTX* context, const std::string& caFile) {
  if (!caFile.empty()) return SSL_CTX_load_verify_locations(context, caFile.c_str(), nullptr) == 1;
  if (secure_getenv(X509_get_default_cert_file_env())) return SSL_CTX_set_default_verify_paths(context) == 1;
  X509_LOOKUP* directory = X509_STORE_add_lookup(SSL_CTX_get_cert_store(context), X509_LOOKUP_hash_dir());
  if (!directory || X509_LOOKUP_add_dir(directory, nullptr, X509_FILETYPE_DEFAULT) != 1) return false;
  SSL_CTX_set_cert_verify_callback(context, VerifyWithDirectoryFirst, nullptr);
  return true;
}

class TlsStream final : public MailStream {
 public:
  explicit TlsStream(MailSocket socket) : m_socket(std::move(socket)) {}
  ~TlsStream() override { Close(); }

  Status Handshake(const Endpoint& endpoint, Clock::time_point deadline);

  Status Write(std::string_view bytes) override;
  Result<std::size_t> Read(char* buffer, std::size_t capacity) override;
  void SetReadTimeout(int milliseconds) override { m_socket.readTimeoutMs = milliseconds; }
  Status UpgradeToTls(const Endpoint&) override {
    return Status(ErrorKind::kLocal, "TLS is already running with " + m_socket.peer);
  }
  void Close() override;
  const std::string& Peer() const override { return m_socket.peer; }

 private:
  Status Prepare(const Endpoint& endpoint);
  Status TlsFailure(const char* what) const {
    return Status(ErrorKind::kTransient,
                  std::string("TLS ") + what + " with " + m_socket.peer + " failed: " + DrainOpenSslErrors());
  }

  MailSocket m_socket;
  SslCtxPtr m_context;
  SslPtr m_ssl;
  bool m_broken = false;  // no close_notify after a failed TLS call
};

// The context and connection objects, with what the certificate is checked against.
Status TlsStream::Prepare(const Endpoint& endpoint) {
  ERR_clear_error();
  m_context.reset(SSL_CTX_new(TLS_client_method()));
  if (!m_context) return TlsFailure("set-up");
  SSL_CTX_set_min_proto_version(m_context.get(), TLS1_2_VERSION);
  SSL_CTX_set_verify(m_context.get(), SSL_VERIFY_PEER, nullptr);
  if (!TrustRoots(m_context.get(), endpoint.caFile)) {
    return Status(ErrorKind::kLocal, "cannot load trusted certificates: " + DrainOpenSslErrors());
  }
  m_ssl.reset(SSL_new(m_context.get()));
  if (!m_ssl || SSL_set_fd(m_ssl.get(), m_socket.fd.get()) != 1) return TlsFailure("set-up");
  // The certificate must name what the user typed: a DNS name (sent as SNI too) or an address.
  bool named = IsIpLiteral(endpoint.host)
                   ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl.get()), endpoint.host.c_str()) == 1
                   : SSL_set1_host(m_ssl.get(), endpoint.host.c_str()) == 1 &&
                         SSL_set_tlsext_host_name(m_ssl.get(), endpoint.host.c_str()) == 1;
  if (!named) return TlsFailure("set-up");
  return Status();
}

Status TlsStream::Handshake(const Endpoint& endpoint, Clock::time_point deadline) {
  if (Status prepared = Prepare(endpoint); !prepared) {
    m_broken = true;
    return prepared;
  }
  const std::string& peer = m_socket.peer;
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
        return Status(ErrorKind::kCertificate,
                      "certificate of " + peer + " not accepted: " + X509_verify_cert_error_string(verdict));
      }
      if (error == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) {
        return Status(ErrorKind::kTransient, "TLS handshake with " + peer + " failed: the server closed the connection");
      }
      // What comes back is no TLS record at all: a plain-text server on a TLS port, or one that
      // agreed to STARTTLS and then went on in the clear.
      if (ERR_GET_REASON(ERR_peek_error()) == SSL_R_WRONG_VERSION_NUMBER) {
        ERR_clear_error();
        return Status(ErrorKind::kTransient,
                      "TLS handshake with " + peer + " failed: the server answered in plain text, not TLS");
      }
      return TlsFailure("handshake");
    }
    if (!WaitFor(m_socket.fd.get(), events, deadline)) {
      m_broken = true;
      return Status(ErrorKind::kTransient, "TLS handshake with " + peer + " timed out");
    }
  }
}

Status TlsStream::Write(std::string_view bytes) {
  if (!m_ssl || !m_socket.fd.valid()) return m_socket.NotConnected();
  if (Clock::now() >= m_socket.commandDeadline) return m_socket.OutOfTime();
  while (!bytes.empty()) {
    auto deadline = m_socket.ReadDeadline();
    std::size_t written = 0;
    short waitFor = 0;
    {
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
          return error == SSL_ERROR_SYSCALL ? m_socket.ClosedByPeer() : TlsFailure("write");
        }
      }
    }
    bytes.remove_prefix(written);
    if (waitFor != 0 && !WaitFor(m_socket.fd.get(), waitFor, deadline)) return m_socket.Silent();
  }
  return Status();
}

Result<std::size_t> TlsStream::Read(char* buffer, std::size_t capacity) {
  if (!m_ssl || !m_socket.fd.valid()) return m_socket.NotConnected();
  if (Clock::now() >= m_socket.commandDeadline) return m_socket.OutOfTime();
  auto deadline = m_socket.ReadDeadline();
  for (;;) {
    short waitFor = POLLIN;
    {
      SigpipeBlock block;
      ERR_clear_error();
      std::size_t received = 0;
      int result = SSL_read_ex(m_ssl.get(), buffer, capacity, &received);
      if (result == 1) return received;
      int error = SSL_get_error(m_ssl.get(), result);
      if (error == SSL_ERROR_ZERO_RETURN) return m_socket.ClosedByPeer();
      if (error == SSL_ERROR_WANT_WRITE) {
        waitFor = POLLOUT;
      } else if (error != SSL_ERROR_WANT_READ) {
        m_broken = true;
        return error == SSL_ERROR_SYSCALL ? m_socket.ClosedByPeer() : TlsFailure("read");
      }
    }
    if (!WaitFor(m_socket.fd.get(), waitFor, deadline)) return m_socket.Silent();
  }
}

void TlsStream::Close() {
  if (m_ssl && !m_broken && m_socket.fd.valid()) {
    SigpipeBlock block;
    SSL_shutdown(m_ssl.get());  // one try: the peer's close_notify is not awaited
  }
  ERR_clear_error();
  m_ssl.reset();
  m_context.reset();
  m_socket.fd.Reset();
}

class TlsLayerImpl final : public TlsLayer {
 public:
  Result<std::unique_ptr<MailStream>> StartTls(MailSocket socket, const Endpoint& endpoint,
                                               Clock::time_point deadline) override {
    auto stream = std::make_unique<TlsStream>(std::move(socket));
    if (Status started = stream->Handshake(endpoint, deadline); !started) return started;
    return std::unique_ptr<MailStream>(std::move(stream));
  }
};

}  // namespace

TlsLayer& BuiltInTlsLayer() {
  static TlsLayerImpl layer;  // lives as long as the process; the part is never unloaded
  return layer;
}

}  // namespace bf::mail

// The plain half of the mail streams. TLS, from the first byte or started on the open
// connection, is the TLS part's (tls_layer.h), opened only when a connection asks for it.
#include "platform/mail/mail_stream.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/mail/mail_socket.h"
#include "platform/mail/tls_layer.h"

namespace bf::mail {
namespace {

// Hands the socket to the TLS part for the handshake. Without the part, the account that asked
// for TLS fails with the reason and the socket is closed: nothing goes out unencrypted.
Result<std::unique_ptr<MailStream>> StartTls(MailSocket socket, const Endpoint& endpoint, Clock::time_point deadline) {
  const Result<TlsLayer*> tls = TlsPart();
  if (!tls) return Status(ErrorKind::kLocal, "TLS with " + socket.peer + " is not available: " + tls.message());
  return (*tls)->StartTls(std::move(socket), endpoint, deadline);
}

// A plain connection; after UpgradeToTls every call goes to the TLS stream that took its socket.
class PlainStream final : public MailStream {
 public:
  explicit PlainStream(MailSocket socket) : m_socket(std::move(socket)) {}
  ~PlainStream() override { Close(); }

  Status Write(std::string_view bytes) override;
  Result<std::size_t> Read(char* buffer, std::size_t capacity) override;
  void SetReadTimeout(int milliseconds) override {
    m_socket.readTimeoutMs = milliseconds;
    if (m_tls) m_tls->SetReadTimeout(milliseconds);
  }
  Status UpgradeToTls(const Endpoint& endpoint) override;
  void Close() override {
    if (m_tls) m_tls->Close();
    m_socket.fd.Reset();
  }
  const std::string& Peer() const override { return m_socket.peer; }

 private:
  MailSocket m_socket;  // its descriptor moves to m_tls on the upgrade
  std::unique_ptr<MailStream> m_tls;
};

Status PlainStream::UpgradeToTls(const Endpoint& endpoint) {
  if (m_tls) return m_tls->UpgradeToTls(endpoint);
  if (!m_socket.fd.valid()) return m_socket.NotConnected();
  const auto deadline =
      std::min(Clock::now() + std::chrono::milliseconds(endpoint.connectTimeoutMs), m_socket.commandDeadline);
  // Once encryption was asked for nothing may go on over the plain socket: it goes to the TLS
  // stream and is closed with it when the handshake fails.
  MailSocket handed{std::move(m_socket.fd), m_socket.peer, m_socket.readTimeoutMs, m_socket.commandDeadline};
  Result<std::unique_ptr<MailStream>> upgraded = StartTls(std::move(handed), endpoint, deadline);
  if (!upgraded) return upgraded.status();
  m_tls = std::move(upgraded).value();
  return Status();
}

Status PlainStream::Write(std::string_view bytes) {
  if (m_tls) return m_tls->Write(bytes);
  if (!m_socket.fd.valid()) return m_socket.NotConnected();
  if (Clock::now() >= m_socket.commandDeadline) return m_socket.OutOfTime();
  while (!bytes.empty()) {
    auto deadline = m_socket.ReadDeadline();
    ssize_t result = ::send(m_socket.fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (result >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(result));
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(m_socket.fd.get(), POLLOUT, deadline)) return m_socket.Silent();
    } else if (errno != EINTR) {
      return Status(ErrorKind::kTransient, "cannot send to " + m_socket.peer + ": " + SystemError(errno));
    }
  }
  return Status();
}

Result<std::size_t> PlainStream::Read(char* buffer, std::size_t capacity) {
  if (m_tls) return m_tls->Read(buffer, capacity);
  if (!m_socket.fd.valid()) return m_socket.NotConnected();
  if (Clock::now() >= m_socket.commandDeadline) return m_socket.OutOfTime();
  auto deadline = m_socket.ReadDeadline();
  for (;;) {
    ssize_t result = ::recv(m_socket.fd.get(), buffer, capacity, 0);
    if (result > 0) return static_cast<std::size_t>(result);
    if (result == 0) return m_socket.ClosedByPeer();
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      return Status(ErrorKind::kTransient, "cannot receive from " + m_socket.peer + ": " + SystemError(errno));
    }
    if (!WaitFor(m_socket.fd.get(), POLLIN, deadline)) return m_socket.Silent();
  }
}

}  // namespace

Result<std::unique_ptr<MailStream>> OpenMailStream(const Endpoint& endpoint) {
  if (endpoint.host.empty() || endpoint.port == 0) {
    return Status(ErrorKind::kLocal, "no server address or port given");
  }
  auto deadline = std::min(Clock::now() + std::chrono::milliseconds(endpoint.connectTimeoutMs), endpoint.deadline);
  Result<MailSocket> socket = ConnectMailSocket(endpoint, deadline);
  if (!socket) return socket.status();
  if (endpoint.implicitTls) return StartTls(std::move(socket).value(), endpoint, deadline);
  return std::unique_ptr<MailStream>(std::make_unique<PlainStream>(std::move(socket).value()));
}

}  // namespace bf::mail

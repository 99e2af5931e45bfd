/*
 * Serves one HTTP request on a background thread and then stops. The constructor binds and listens
 * before it starts the thread, so a client may connect as soon as the object exists. Serve
 * collects the request, stores it, runs the callback, sends the answer and only then sets
 * m_answered, which Request checks before it hands out the text. Each wait also watches m_stop, so
 * the destructor can end a server that was never contacted.
 */
#include "tests/themes/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace bf::testing {

namespace {

// The port in the zeroed address is 0, which lets the system pick a free one; getsockname then
// reads back which it was. The caller owns the returned descriptor.
int BoundLoopbackSocket(int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("bind");
  port = ntohs(address.sin_port);
  return fd;
}

// Polls in slices of 50 ms, so a stop request is noticed within about that time. True can also
// mean a closed connection, which the following read reports.
bool WaitReadable(int fd, std::atomic<bool>& stop) {
  while (!stop) {
    pollfd poller{fd, POLLIN, 0};
    if (::poll(&poller, 1, 50) > 0) return true;
  }
  return false;
}

std::size_t ContentLength(const std::string& head) {
  const std::size_t at = head.find("\r\nContent-Length: ");
  // 18 is the length of the searched text, line break and space included. The header must be
  // spelled exactly so; without it the body counts as empty.
  return at == std::string::npos ? 0 : std::stoul(head.substr(at + 18));
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(int status, std::string body, std::string contentType,
                                       std::function<void()> beforeAnswer)
    : m_status(status), m_body(std::move(body)), m_contentType(std::move(contentType)),
      m_beforeAnswer(std::move(beforeAnswer)) {
  m_listener = BoundLoopbackSocket(m_port);
  if (::listen(m_listener, 4) != 0) throw std::runtime_error("listen");
  m_thread = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // The order matters: the flag ends any wait, the join lets Serve finish, and only then may the
  // listener it uses be closed.
  m_stop = true;
  m_thread.join();
  ::close(m_listener);
}

std::string LoopbackHttpServer::Request() { return m_answered ? m_request : std::string(); }

void LoopbackHttpServer::Serve() {
  if (!WaitReadable(m_listener, m_stop)) return;
  const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (connection < 0) return;
  std::string received;
  char buffer[4096];
  for (;;) {
    const std::size_t headEnd = received.find("\r\n\r\n");
    // The request is complete once the head, its four closing bytes and the announced body are in.
    // The body may arrive in later reads than the head.
    if (headEnd != std::string::npos && received.size() >= headEnd + 4 + ContentLength(received.substr(0, headEnd)))
      break;
    if (!WaitReadable(connection, m_stop)) break;
    const ssize_t got = ::read(connection, buffer, sizeof buffer);
    if (got <= 0) break;
    received.append(buffer, static_cast<std::size_t>(got));
  }
  // Stored before the callback and the flag, so m_answered never announces a text that is still
  // being written.
  m_request = received;
  if (m_beforeAnswer) m_beforeAnswer();
  const std::string reply = "HTTP/1.1 " + std::to_string(m_status) + " Answer\r\nContent-Type: " + m_contentType +
                            "\r\nContent-Length: " + std::to_string(m_body.size()) + "\r\nConnection: close\r\n\r\n" +
                            m_body;
  // A client that stops reading (an answer past its limit) must not end the test with SIGPIPE.
  (void)!::send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
  ::close(connection);
  m_answered = true;
}

int UnusedLoopbackPort() {
  int port = 0;
  ::close(BoundLoopbackSocket(port));
  return port;
}

}  // namespace bf::testing

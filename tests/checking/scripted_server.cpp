/*
 * Plays one scripted mail session on a thread of its own, so a test can run the engine against it
 * in the meantime. The constructor has the socket listening before the thread starts, so a client
 * may connect as soon as the object exists. For each step the thread reads a command line, records
 * its word, runs the hook and sends the reply; an unexpected word, a hang-up step or a failed read
 * or write ends the session early. The recorded words have no lock and are read only after the
 * thread has been joined.
 */
#include "tests/checking/scripted_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace bf::testing {

namespace {

// send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a closed
// connection into an error return; without it SIGPIPE would end the test process.
bool SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// One CRLF line, or false when the client went away or stayed silent for ten seconds.
bool ReadLine(int fd, std::string& buffer, std::string& line) {
  for (;;) {
    // The buffer is searched before the socket is read, because a client may send several commands
    // at once. What follows the first CRLF stays for the next call.
    const std::size_t end = buffer.find("\r\n");
    if (end != std::string::npos) {
      line = buffer.substr(0, end);
      buffer.erase(0, end + 2);
      return true;
    }
    pollfd ready{fd, POLLIN, 0};
    if (::poll(&ready, 1, 10000) <= 0) return false;
    char chunk[4096];
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
}

std::string Replace(std::string text, const std::string& tag) {
  for (std::size_t at; (at = text.find("{tag}")) != std::string::npos;) text.replace(at, 5, tag);
  return text;
}

}  // namespace

ScriptedServer::ScriptedServer(std::string greeting, std::vector<ScriptStep> steps)
    : m_greeting(std::move(greeting)), m_steps(std::move(steps)) {
  m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The zeroed address asks for port 0, so the kernel picks a free one and getsockname reads back
  // which.
  if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m_listener, 1) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot listen on loopback");
  m_port = ntohs(address.sin_port);
  m_thread = std::thread([this] { Serve(); });
}

// The shutdown wakes a thread still polling for a client, which could otherwise hold the join for
// up to 30 seconds. The descriptor is closed only after the join, when the thread can no longer
// use it.
ScriptedServer::~ScriptedServer() {
  ::shutdown(m_listener, SHUT_RDWR);
  if (m_thread.joinable()) m_thread.join();
  ::close(m_listener);
}

// Blocks until the session is over, so call it after the engine run. Later calls find nothing to
// join and return the same list.
std::vector<std::string> ScriptedServer::Received() {
  if (m_thread.joinable()) m_thread.join();
  return m_received;
}

void ScriptedServer::Serve() {
  pollfd waiting{m_listener, POLLIN, 0};
  if (::poll(&waiting, 1, 30000) <= 0) return;
  const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  std::string buffer, line;
  // IMAP greets with untagged data and tags its commands ("tag WORD ..."); POP3 does neither.
  const bool imap = m_greeting.rfind("* ", 0) == 0;
  if (SendAll(client, m_greeting)) {
    for (const auto& step : m_steps) {
      if (!ReadLine(client, buffer, line)) break;
      const std::size_t space = line.find(' ');
      const std::string tag = imap ? line.substr(0, space) : std::string();
      const std::string rest = imap && space != std::string::npos ? line.substr(space + 1) : line;
      const std::string word = rest.substr(0, rest.find(' '));
      // Recorded before the comparison, so an unexpected word is the last one in Received().
      m_received.push_back(word);
      if (word != step.expect) break;
      if (step.before) step.before();
      if (!SendAll(client, Replace(step.reply, tag)) || step.hangUp) break;
    }
  }
  ::close(client);
}

}  // namespace bf::testing

#pragma once
// Where a mail client connects to and how long it waits.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bf::mail {

// Connecting gives up after two minutes; a server silent for 50 s in the middle of a reply is
// taken as gone. Tests shorten both.
inline constexpr int kDefaultConnectTimeoutMs = 120000;
inline constexpr int kDefaultReadTimeoutMs = 50000;

struct Endpoint {
  std::string host;         // name or address; also the name the certificate must carry
  std::uint16_t port = 0;
  bool implicitTls = false; // TLS from the first byte (IMAPS 993, POP3S 995 style)
  // The plain connection is upgraded before anything else is sent: IMAP STARTTLS (RFC 3501
  // §6.2.1), POP3 STLS (RFC 2595 §4). A server that does not offer it fails the connection;
  // there is never a fall-back to plain.
  bool startTls = false;
  int connectTimeoutMs = kDefaultConnectTimeoutMs;
  int readTimeoutMs = kDefaultReadTimeoutMs;
  // The end of the whole command the connection serves: no wait (connect, handshake, read,
  // write) goes past it, however the server paces its bytes. A server dripping a byte every
  // few seconds never trips the read timeout; this ends it.
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  // Trusted roots: empty means the system default (OpenSSL honours SSL_CERT_FILE/SSL_CERT_DIR).
  std::string caFile;

  bool UsesTls() const { return implicitTls || startTls; }
};

// A password held only as long as needed: wiped when destroyed.
class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string_view text) : m_text(text) {}
  Secret(const Secret&) = default;
  Secret& operator=(const Secret& other) {
    if (this != &other) {
      Wipe();
      m_text = other.m_text;
    }
    return *this;
  }
  ~Secret() { Wipe(); }
  const std::string& reveal() const { return m_text; }
  bool empty() const { return m_text.empty(); }

 private:
  void Wipe() {
    volatile char* bytes = m_text.data();
    for (std::size_t i = 0; i < m_text.size(); ++i) bytes[i] = 0;
  }
  std::string m_text;
};

}  // namespace bf::mail

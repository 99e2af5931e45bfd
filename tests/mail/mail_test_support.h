#pragma once
// Endpoints of the shared test server and message bytes as the server stores them.
#include <string>

#include "platform/mail/mail_endpoint.h"
#include "tests/support/mailserver/mail_server_fixture.h"

namespace bf::mail::testing {

inline bf::testing::MailServer& Server() { return bf::testing::SharedMailServer(); }

inline Endpoint ServerEndpoint(std::uint16_t port, bool tls, const std::string& host = "localhost") {
  Endpoint endpoint;
  endpoint.host = host;
  endpoint.port = port;
  endpoint.implicitTls = tls;
  endpoint.caFile = Server().CaFile();
  endpoint.connectTimeoutMs = 5000;
  endpoint.readTimeoutMs = 5000;
  return endpoint;
}

// The fixture stores messages with CRLF line ends.
inline std::string WithCrlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
    out += c;
  }
  return out;
}

inline Endpoint FaultEndpoint(std::uint16_t port, int readTimeoutMs = 2000) {
  Endpoint endpoint;
  endpoint.host = "127.0.0.1";
  endpoint.port = port;
  endpoint.connectTimeoutMs = 2000;
  endpoint.readTimeoutMs = readTimeoutMs;
  return endpoint;
}

}  // namespace bf::mail::testing

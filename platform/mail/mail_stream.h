#pragma once
// One connection to a mail server: a TCP socket, with TLS from the first byte when asked, or
// started later on the open connection (STARTTLS, STLS).
// Every wait has a deadline (connect, handshake, each read and write); a peer that closes or
// goes silent is an error, never a hang. TLS verifies the certificate chain against the roots
// and the host name (or IP address) the caller connected to; that half lives in the TLS part
// (tls_layer.h), opened by the first connection that uses TLS.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/mail/mail_endpoint.h"
#include "platform/mail/mail_status.h"

namespace bf::mail {

class MailStream {
 public:
  virtual ~MailStream() = default;
  virtual Status Write(std::string_view bytes) = 0;
  // Waits up to the read timeout for at least one byte; returns how many were stored.
  virtual Result<std::size_t> Read(char* buffer, std::size_t capacity) = 0;
  virtual void SetReadTimeout(int milliseconds) = 0;
  // Starts TLS on this plain connection, verified as implicit TLS is (roots, host name, SNI,
  // TLS 1.2 or later), within the endpoint's connect timeout. The caller must have read every
  // plain byte the server sent before; a failure leaves the stream unusable.
  virtual Status UpgradeToTls(const Endpoint& endpoint) = 0;
  // Sends a TLS close_notify without waiting for the peer's, then closes the socket.
  virtual void Close() = 0;
  // "host:port", for messages.
  virtual const std::string& Peer() const = 0;
};

Result<std::unique_ptr<MailStream>> OpenMailStream(const Endpoint& endpoint);

}  // namespace bf::mail

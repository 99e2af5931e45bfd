#pragma once
// The TLS half of the mail streams. OpenSSL costs every process that maps it (loading and
// relocating libssl and libcrypto, their initialisers), so it lives in a part of its own,
// ostrel_tls.so beside the mail part, opened by the first connection that uses TLS (from the
// first byte or by STARTTLS): a plain account's check never maps OpenSSL.
#include <memory>
#include <string>

#include "platform/mail/mail_endpoint.h"
#include "platform/mail/mail_socket.h"
#include "platform/mail/mail_status.h"
#include "platform/mail/mail_stream.h"

namespace bf::mail {

// File name of the part and its one exported C function (returns TlsLayer*).
inline constexpr const char* kTlsPartFile = "ostrel_tls.so";
inline constexpr const char* kTlsPartEntry = "bf_tls_layer_v1";

class TlsLayer {
 public:
  // Runs the TLS handshake over the connected socket within deadline and returns the stream
  // that speaks TLS over it: TLS 1.2 or later, the chain verified against the endpoint's roots
  // (or the system's), the certificate matched to the host name (sent as SNI) or IP address.
  // The stream owns the socket from here on; a failed handshake closes it.
  virtual Result<std::unique_ptr<MailStream>> StartTls(MailSocket socket, const Endpoint& endpoint,
                                                       Clock::time_point deadline) = 0;

 protected:
  ~TlsLayer() = default;  // the part owns its one instance for the life of the process
};

// The TLS half as the mail streams reach it, or why it cannot be had.
// Two definitions, one per program: the mail part opens ostrel_tls.so from its own folder on
// the first call (tls_loader.cpp); programs that link the TLS half in get it directly
// (tls_linked.cpp).
Result<TlsLayer*> TlsPart();

// The layer inside ostrel_tls.so.
TlsLayer& BuiltInTlsLayer();

}  // namespace bf::mail

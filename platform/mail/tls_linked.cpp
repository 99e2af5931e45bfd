// For programs that link the TLS half in (tests of the clients): no part to open.
#include "platform/mail/tls_layer.h"

namespace bf::mail {

Result<TlsLayer*> TlsPart() { return &BuiltInTlsLayer(); }

}  // namespace bf::mail

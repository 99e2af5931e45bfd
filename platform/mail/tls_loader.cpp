// Finds the TLS part in the folder of the mail part, as the MIME part is found.
#include "platform/mail/tls_layer.h"
#include "platform/os/loadable.h"

namespace bf::mail {

Result<TlsLayer*> TlsPart() {
  return bf::os::LoadPartBesideOnce<TlsLayer>(reinterpret_cast<const void*>(&TlsPart), kTlsPartFile, kTlsPartEntry);
}

}  // namespace bf::mail

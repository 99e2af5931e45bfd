// Finds the TLS part in the folder of the mail part, as the MIME part is found.
#include "platform/mail/tls_layer.h"
#include "platform/os/loadable.h"

namespace bf::mail {

TlsLayer* TlsPart(std::string* error) {
  const Result<TlsLayer*> part =
      bf::os::LoadPartBesideOnce<TlsLayer>(reinterpret_cast<const void*>(&TlsPart), kTlsPartFile, kTlsPartEntry);
  if (part) return *part;
  if (error) *error = part.message();
  return nullptr;
}

}  // namespace bf::mail

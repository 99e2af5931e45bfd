// Finds the MIME part in the folder of the mail part (not of the program: tests and tools open
// the mail part from where the build put it).
#include "platform/mail/mime_part.h"
#include "platform/os/loadable.h"

namespace bf::mail {

Result<MimeLayer*> MimePart() {
  return bf::os::LoadPartBesideOnce<MimeLayer>(reinterpret_cast<const void*>(&MimePart), kMimePartFile, kMimePartEntry);
}

}  // namespace bf::mail

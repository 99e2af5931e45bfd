// The only symbol the MIME part exports; the mail part finds it with dlsym.
#include "platform/mail/mime_part.h"

extern "C" __attribute__((visibility("default"))) bf::mail::MimeLayer* bf_mime_layer_v1() {
  return &bf::mail::BuiltInMimeLayer();
}

// The only symbol the TLS part exports; the mail part finds it with dlsym.
#include "platform/mail/tls_layer.h"

extern "C" __attribute__((visibility("default"))) bf::mail::TlsLayer* bf_tls_layer_v1() {
  return &bf::mail::BuiltInTlsLayer();
}

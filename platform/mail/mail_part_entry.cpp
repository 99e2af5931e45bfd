// The only symbol the mail part exports; the engine finds it with dlsym.
#include "platform/mail/mail_clients.h"

extern "C" __attribute__((visibility("default"))) bf::mail::MailLayer* bf_mail_layer_v4() {
  return &bf::mail::BuiltInMailLayer();
}

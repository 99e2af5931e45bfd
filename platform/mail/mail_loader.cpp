// Finds the mail part beside the engine program and opens it on first use.
#include "platform/mail/mail_layer.h"
#include "platform/os/loadable.h"

namespace bf::mail {

MailLayer* Layer(std::string* error) {
  const Result<MailLayer*> layer = bf::os::LoadPartOnce<MailLayer>(kMailPartFile, kMailPartEntry);
  if (layer) return *layer;
  if (error) *error = layer.message();
  return nullptr;
}

}  // namespace bf::mail

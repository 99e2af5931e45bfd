// Finds the mail part beside the engine program and opens it on first use.
#include "platform/mail/mail_layer.h"
#include "platform/os/loadable.h"

namespace bf::mail {

Result<MailLayer*> Layer() { return bf::os::LoadPartOnce<MailLayer>(kMailPartFile, kMailPartEntry); }

}  // namespace bf::mail

#pragma once
// Factories of the client implementations inside the mail part.
#include <memory>

#include "platform/mail/imap_client.h"
#include "platform/mail/mail_layer.h"
#include "platform/mail/pop3_client.h"

namespace bf::mail {

std::unique_ptr<ImapClient> NewImapSession();
std::unique_ptr<Pop3Client> NewPop3Session();
// The object the part exports; linked statically by the mail tests.
MailLayer& BuiltInMailLayer();

}  // namespace bf::mail

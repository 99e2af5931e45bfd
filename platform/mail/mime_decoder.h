#pragma once
// MIME decoding on GMime: the header fields and the flattened parts of one message.
#include <string>
#include <string_view>

#include "platform/mail/mail_status.h"
#include "platform/mail/mime_message.h"

namespace bf::mail {

Result<MessageHeader> DecodeMessageHeader(std::string_view message);
Result<FlattenedMessage> FlattenMimeMessage(std::string_view message);

}  // namespace bf::mail

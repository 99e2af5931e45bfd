#pragma once
// MIME decoding on GMime: the header fields and the flattened parts of one message.
#include <string>
#include <string_view>

#include "platform/mail/mail_status.h"
#include "platform/mail/mime_message.h"

namespace bf::mail {

Result<MessageHeader> DecodeMessageHeader(std::string_view message);
Result<FlattenedMessage> FlattenMimeMessage(std::string_view message);
// 32 upper-case hexadecimal digits.
std::string Md5UpperHex(std::string_view bytes);

}  // namespace bf::mail

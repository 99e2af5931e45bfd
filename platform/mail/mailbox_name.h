#pragma once
// Mailbox names on the IMAP wire: modified UTF-7 (RFC 3501 §5.1.3). Printable ASCII stands for
// itself ("&" as "&-"); every other run of characters is UTF-16 in modified base64 ("," for
// "/") between "&" and "-".
#include <optional>
#include <string>
#include <string_view>

namespace bf::mail {

std::string EncodeMailboxName(std::u16string_view name);
// Null when the text is not valid modified UTF-7 (a bare 8-bit byte, an unterminated or badly
// padded shift, an encoded printable ASCII character, a lone surrogate).
std::optional<std::u16string> DecodeMailboxName(std::string_view wire);

}  // namespace bf::mail

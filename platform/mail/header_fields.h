#pragma once
// What both header readers (the plain one in the mail part and GMime's in the MIME part) take
// from a field's value the same way: the priority fields and the Content-Type as sent.
#include <optional>
#include <string>
#include <string_view>

#include "platform/mail/mime_message.h"

namespace bf::mail {

// A field value with its line breaks taken out (the blanks of each fold stay) and blanks cut
// from both ends.
std::string UnfoldedValue(std::string_view value);

// Whether a header block holds nothing but blanks and control characters: no fields at all.
bool IsBlankHeader(std::string_view bytes);

// X-Priority (leading digit 1-5), else Importance, else X-MSMail-Priority; Normal when none of
// the fields present says anything usable.
Priority PriorityOf(std::optional<std::string_view> xPriority, std::optional<std::string_view> importance,
                    std::optional<std::string_view> msMailPriority);

}  // namespace bf::mail

#pragma once
// Header fields read without the MIME part. Most new mail a check looks at has a plain ASCII
// header: a sender and receivers written as addresses or "Name <address>", a subject without
// encoded words, a date in the usual form. Such a header is read here, giving exactly what
// GMime gives for it; loading GMime, GLib and their twenty libraries costs more than the rest
// of a check, and a check whose new headers are all plain never opens them.
#include <optional>
#include <string_view>

#include "platform/mail/mime_message.h"

namespace bf::mail {

// The fields of a header block (a whole message will do: reading stops at the blank line) in
// which every field that counts is plain; nothing for any other, which the MIME part reads.
// Plain means: printable ASCII, CRLF line ends, every line a field or its fold, none of the
// fields read given twice, no encoded words, no comments, no groups, no quoted pairs, no
// internationalised domains, a Date (if any) of the form "Mon, 2 Jan 2006 15:04:05 +0700" in
// a year from 1971 to 2037, read while TZ is unset or names a zone of the system's database
// (so that both readers take the local zone from the same file), and a Content-Type of the
// form "type/subtype; name=value".
std::optional<MessageHeader> DecodePlainHeader(std::string_view bytes);

// The local time of an instant, as the header readers give it: in the zone of the process.
LocalDateTime LocalTimeOf(std::int64_t secondsUtc);

}  // namespace bf::mail

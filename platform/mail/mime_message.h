#pragma once
// Decoded views of an RFC 5322 / MIME message: the header fields a mailbox list shows, and the
// whole message flattened into text parts and attachment parts.
#include <cstdint>
#include <string>
#include <vector>

namespace bf::mail {

struct MailAddress {
  std::u16string name;     // display name, encoded words decoded, quotes removed; may be empty
  std::u16string address;  // the bare address, e.g. u"ann@example.org"
};

// Highest = 1 ... Lowest = 5 as X-Priority counts.
enum class Priority { kHighest = 1, kHigh = 2, kNormal = 3, kLow = 4, kLowest = 5 };

// A point in local time (the zone of the process, TZ honoured).
struct LocalDateTime {
  int year = 0, month = 0, day = 0;  // month 1-12, day 1-31
  int hour = 0, minute = 0, second = 0;
};

struct MessageHeader {
  MailAddress from;                // the first From mailbox; empty when there is none
  std::vector<MailAddress> to;     // groups flattened into their members
  std::vector<MailAddress> cc;
  bool hasDate = false;            // false: no Date field or one that does not parse
  LocalDateTime date;
  std::int64_t dateUtc = 0;        // the same instant as seconds since 1970 (UTC)
  std::u16string subject;          // RFC 2047 words decoded, in any charset GMime knows
  std::string contentType;         // the Content-Type value as sent, unfolded; "" when absent
  std::string mediaType;           // "type/subtype" in lower case; "text/plain" when absent
  // X-Priority (leading digit 1-5), else Importance (high, normal, low), else X-MSMail-Priority
  // (Highest, High, Normal, Low, Lowest); Normal when none of them says anything usable.
  Priority priority = Priority::kNormal;
};

struct MessagePart {
  enum class Kind { kText, kAttachment };
  Kind kind = Kind::kText;
  int number = 0;             // position among all parts of the message, from 0
  std::string mediaType;      // "text/html", "text/plain", "application/pdf", ... lower case
  std::u16string text;        // kText: decoded (transfer encoding and charset) text
  std::u16string fileName;    // kAttachment: decoded name (RFC 2231 / 2047); never empty
  std::string data;           // kAttachment: decoded bytes
};

// The leaves of the MIME tree in depth-first order. A message that is not multipart and is a
// plain text body has no parts: its text is in body. A part is an attachment when its
// disposition says so, when it has a file name, or when it is not text.
struct FlattenedMessage {
  std::vector<MessagePart> parts;
  std::u16string body;        // decoded text of a message without parts
  std::string bodyMediaType;  // its media type
  bool partsLeftOut = false;  // the message had more parts than kMaxMessageParts; the rest were not read
};

// Splits text at CR LF, LF or CR into lines without their ends; a final line end adds no
// empty line. An empty text has no lines.
std::vector<std::u16string> TextLines(std::u16string_view text);

}  // namespace bf::mail

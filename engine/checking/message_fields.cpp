/*
 * Turns a parsed message header into the texts kept in the stored lists. DetailsOf drives the
 * rest: addresses are formatted and joined first, then cleaned to a single line, while size, date,
 * priority and attachment mark come out of small converters that emit only digits, punctuation or
 * fixed words. The functions share no state, so each can be called alone.
 */
#include "engine/checking/message_fields.h"

#include <cstdio>

#include "engine/accounts/number_text.h"
#include "platform/text/utf.h"

namespace ostrel::checking {

namespace {

void CutListEnd(std::u16string& text) {
  // An empty address list has no trailing separator, and without the size test the unsigned
  // subtraction would wrap.
  if (text.size() >= 2) text.resize(text.size() - 2);
}

}  // namespace

std::u16string FormatAddress(std::u16string_view name, std::u16string_view address) {
  std::u16string text;
  if (!name.empty()) {
    text.append(name).append(u" (").append(address).append(u"), ");
  } else {
    text.append(address).append(u", ");
  }
  return text;
}

std::u16string AddressListText(const std::vector<bf::mail::MailAddress>& addresses) {
  std::u16string text;
  for (const auto& address : addresses) text += FormatAddress(address.name, address.address);
  CutListEnd(text);
  return text;
}

std::u16string SenderText(const bf::mail::MailAddress& from) {
  std::u16string text = FormatAddress(from.name, from.address);
  CutListEnd(text);
  return text;
}

std::u16string MailDateText(int year, int month, int day, int hour, int minute) {
  // With 32-bit ints, five numbers of at most 11 characters, four separators and the terminator
  // need 60, so even absurd values fit.
  char text[64];
  std::snprintf(text, sizeof text, "%d.%d.%d %02d:%02d", day, month, year, hour, minute);
  return bf::text::U16(text);
}

std::u16string MailDateText(const bf::mail::LocalDateTime& date) {
  return MailDateText(date.year, date.month, date.day, date.hour, date.minute);
}

std::u16string PriorityText(bf::mail::Priority priority) {
  switch (priority) {
    case bf::mail::Priority::kHighest: return u"Highest";
    case bf::mail::Priority::kHigh: return u"High";
    case bf::mail::Priority::kLow: return u"Low";
    case bf::mail::Priority::kLowest: return u"Lowest";
    // Leaving the switch instead of returning lets a value outside the enumerators end as "Normal"
    // too.
    case bf::mail::Priority::kNormal: break;
  }
  return u"Normal";
}

// Without a semicolon, find gives npos and substr keeps the whole text. "Multipart/Mixed;
// boundary=x" is cut to "Multipart/Mixed" and lowered before the comparison.
std::u16string AttachmentMark(std::string_view mediaType) {
  // Only the media type counts, never its parameters.
  const std::string type = bf::text::AsciiLower(bf::text::Trim(mediaType.substr(0, mediaType.find(';'))));
  return type == "multipart/mixed" ? u"Attachment" : u"";
}

std::u16string SingleLineField(std::u16string_view text) {
  std::u16string field(text);
  for (char16_t& unit : field) {
    // Units are replaced one for one, so the length stays the same.
    if (unit < u' ') unit = u' ';
  }
  return field;
}

MessageDetails DetailsOf(const bf::mail::MessageHeader& header, std::uint64_t size) {
  MessageDetails details;
  details.sender = SingleLineField(SenderText(header.from));
  details.receivers = SingleLineField(AddressListText(header.to));
  details.cc = SingleLineField(AddressListText(header.cc));
  details.size = accounts::DecimalText(static_cast<std::int64_t>(size));
  // A message without a usable Date keeps an empty date; the data file shows such slots with
  // the time it is written.
  if (header.hasDate) details.date = MailDateText(header.date);
  details.subject = SingleLineField(header.subject);
  details.priority = PriorityText(header.priority);
  details.hasAttachments = AttachmentMark(header.mediaType);
  return details;
}

}  // namespace ostrel::checking

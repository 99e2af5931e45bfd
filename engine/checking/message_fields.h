#pragma once
// Header fields in the form the stored lists keep them.
#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/mime_message.h"

namespace ostrel::checking {

// "N (A), " with a display name, "A, " without; lists are these texts run together with the
// final ", " cut off.
std::u16string FormatAddress(std::u16string_view name, std::u16string_view address);
std::u16string AddressListText(const std::vector<bf::mail::MailAddress>& addresses);
// The sender alone, the same way.
std::u16string SenderText(const bf::mail::MailAddress& from);

// "day.month.year hours:minutes": no leading zeros in the date, two digits each in the time
// (5 March 2009 at 14:07 gives "5.3.2009 14:07").
std::u16string MailDateText(int year, int month, int day, int hour, int minute);
std::u16string MailDateText(const bf::mail::LocalDateTime& date);

std::u16string PriorityText(bf::mail::Priority priority);  // "Highest" ... "Lowest"
// "Attachment" for multipart/mixed (any letter case), else empty.
std::u16string AttachmentMark(std::string_view mediaType);

// A header text as the lists and the data file keep it: every control character (TAB, CR, LF,
// the backspace that opens a data file record, ...) becomes a space. Both are TAB-separated and
// line-based, so a sender could otherwise split an item (shifting every later message against
// its digest) or start a new field, record or line.
std::u16string SingleLineField(std::u16string_view text);

// The stored detail fields of one message header, each a single line without TAB.
struct MessageDetails {
  std::u16string sender, receivers, cc, size, date, subject, priority, hasAttachments;
};
MessageDetails DetailsOf(const bf::mail::MessageHeader& header, std::uint64_t size);

}  // namespace ostrel::checking

/*
 * Parses the mailbox data file and formats its records as a text summary. The file is one line
 * ending in CR LF, in which each record opens with BS TAB and consists of fields that each end in
 * a tab. ReadMailboxData cuts the line into records, and ReadRecord splits one into fields, checks
 * their number against the slot count and fills the slots. The first bad record ends the whole
 * read with an error, so DescribeMailboxData gets complete records only.
 */
#include "tools/datafile/mailbox_data_reader.h"

#include <algorithm>

#include "platform/text/codepage.h"
#include "platform/text/leading_integer.h"

namespace bf::tools {

namespace {

// Fifteen texts and, at index 15, the number of slots.
constexpr std::size_t kHeaderFields = 16;
constexpr std::size_t kColumns = 16;

// A tab ends a field rather than separating two: "a\tb\t" gives two fields, and text after the
// last tab is dropped. Splitting comes before the conversion to UTF-8, and empty fields are kept
// because later code finds values by position.
std::vector<std::string> TabFields(std::string_view record) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = record.find('\t', start)) != std::string_view::npos; start = tab + 1)
    fields.push_back(bf::text::Cp1252ToUtf8(record.substr(start, tab - start)));
  return fields;
}

std::optional<MailboxDataRecord> ReadRecord(std::string_view text, std::string& error) {
  const auto fields = TabFields(text);
  if (fields.size() < kHeaderFields) {
    error = "a record has " + std::to_string(fields.size()) + " fields, fewer than its header needs";
    return std::nullopt;
  }
  MailboxDataRecord record;
  // The order is the order in the file, so a new entry or a swap here shifts what every later
  // member receives.
  std::string* header[] = {&record.account,     &record.day,         &record.month,      &record.year,
                           &record.hour,        &record.minute,      &record.second,     &record.meridiem,
                           &record.mailboxSize, &record.unreadCount, &record.totalCount, &record.status,
                           &record.statusInfo,  &record.permanentError, &record.newItems};
  for (std::size_t i = 0; i < std::size(header); ++i) *header[i] = fields[i];
  const std::string& count = fields[15];
  const auto slotCount = bf::text::ParseDecimal<std::size_t>(count);
  if (!slotCount) {
    error = "slot count \"" + count + "\" of " + record.account + " is not a number";
    return std::nullopt;
  }
  const std::size_t slots = *slotCount;
  // The division comes first so that a huge slot count is refused before slots * 16 could
  // overflow. With 48 fields, (48 - 16) / 16 allows at most 2 slots, and the second test then
  // demands exactly 2.
  if (slots > (fields.size() - kHeaderFields) / kColumns || fields.size() != kHeaderFields + slots * kColumns) {
    error = "record of " + record.account + " has " + std::to_string(fields.size()) + " fields for " +
            std::to_string(slots) + " slots";
    return std::nullopt;
  }
  record.slots.resize(slots);
  std::string MessageSlot::*columns[kColumns] = {
      &MessageSlot::digest, &MessageSlot::subject,  &MessageSlot::readState,  &MessageSlot::sender,
      &MessageSlot::receivers, &MessageSlot::cc,    &MessageSlot::size,       &MessageSlot::attachment,
      &MessageSlot::priority, &MessageSlot::day,    &MessageSlot::month,      &MessageSlot::year,
      &MessageSlot::hour,   &MessageSlot::minute,   &MessageSlot::second,     &MessageSlot::meridiem};
  // Values are stored column by column: all digests, then all subjects, and so on. With 2 slots,
  // the subjects are fields 16 + 1 * 2 = 18 and 19.
  for (std::size_t column = 0; column < kColumns; ++column)
    for (std::size_t slot = 0; slot < slots; ++slot)
      record.slots[slot].*columns[column] = fields[kHeaderFields + column * slots + slot];
  return record;
}

std::string StatusName(const std::string& status) {
  if (status == "0") return "ok";
  if (status == "1") return "queued";
  if (status == "2") return "being checked";
  if (status == "3") return "failed";
  return "status " + status;
}

// Pads "7" to "07"; an empty text becomes "0".
std::string TwoDigits(const std::string& number) { return number.size() < 2 ? "0" + number : number; }

}  // namespace

std::optional<std::vector<MailboxDataRecord>> ReadMailboxData(std::string_view bytes, std::string& error) {
  if (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n") {
    error = "the file does not end with CR LF";
    return std::nullopt;
  }
  std::string_view line = bytes.substr(0, bytes.size() - 2);
  std::vector<MailboxDataRecord> records;
  // A file holding only CR LF is valid and gives an empty list, not an error.
  if (line.empty()) return records;
  if (line.substr(0, 2) != "\b\t") {
    error = "the line does not start with a record";
    return std::nullopt;
  }
  // Records open with BS TAB; a BS inside a field would be Windows-1252 text, which never holds one.
  while (!line.empty()) {
    // Every pass starts at a BS TAB: the check above ensures it for the first record, and the cut
    // below keeps the next one's opening in place.
    line.remove_prefix(2);
    const std::size_t next = line.find("\b\t");
    auto record = ReadRecord(line.substr(0, next), error);
    if (!record) return std::nullopt;
    records.push_back(std::move(*record));
    line = next == std::string_view::npos ? std::string_view() : line.substr(next);
  }
  return records;
}

// Slots are taken in file order without sorting, so "newest" relies on the file listing the newest
// messages first.
std::string DescribeMailboxData(const std::vector<MailboxDataRecord>& records, std::size_t newestShown) {
  std::string text;
  if (records.empty()) return "No mailboxes in the file.\n";
  for (const auto& record : records) {
    text += "Mailbox " + record.account + "\n";
    text += "  last check  " + record.day + "." + record.month + "." + record.year + " " + TwoDigits(record.hour) +
            ":" + TwoDigits(record.minute) + ":" + TwoDigits(record.second) + "\n";
    text += "  messages    " + record.totalCount + " total, " + record.unreadCount + " unread, " + record.newItems +
            " new, " + record.mailboxSize + " bytes\n";
    text += "  status      " + StatusName(record.status);
    if (!record.statusInfo.empty()) text += " (" + record.statusInfo + ")";
    if (record.permanentError == "1") text += ", failing repeatedly";
    text += "\n";
    std::size_t shown = 0;
    for (const auto& slot : record.slots) {
      // Empty slots are skipped without using up the limit, so the trailing one never shows.
      if (slot.Empty() || shown == newestShown) continue;
      // The heading appears with the first message shown, so a mailbox without any has no heading.
      if (shown++ == 0) text += "  newest\n";
      std::string date = slot.year.empty() ? "(no date)"
                                           : slot.day + "." + slot.month + "." + slot.year + " " +
                                                 TwoDigits(slot.hour) + ":" + TwoDigits(slot.minute);
      // A full date such as 12.11.2024 09:07 has 16 characters, so 17 leaves one space after it.
      // Taking the maximum means a longer text is never cut.
      date.resize(std::max<std::size_t>(date.size(), 17), ' ');
      // The blank text is as wide as the unread mark, nine characters, so the senders line up.
      text += "    " + date + (slot.readState == "Read" ? "         " : "[unread] ") + slot.sender + "\n";
      // Four for the indentation and 17 for the date put the subject directly below the unread
      // mark.
      text += std::string(4 + 17, ' ') + slot.subject;
      if (!slot.attachment.empty()) text += "  [attachment]";
      if (slot.priority != "Normal" && !slot.priority.empty()) text += "  [" + slot.priority + " priority]";
      text += "\n";
    }
  }
  return text;
}

}  // namespace bf::tools

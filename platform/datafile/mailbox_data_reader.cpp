/*
 * Turns the bytes of a mailbox data file into records, each with a header and its message slots.
 * ReadMailboxDataFile limits the size, loads the bytes and hands them to ReadMailboxData, which
 * splits the single line at each BS TAB and lets ReadRecord fill one record per piece. The first
 * broken record fails the whole read, and the records before it are dropped with it.
 * ReadMailboxDataFile puts the path in front of a layout failure's reason.
 */
#include "platform/datafile/mailbox_data_reader.h"

#include <filesystem>
#include <system_error>

#include "platform/os/atomic_file.h"

#include "platform/text/codepage.h"
#include "platform/text/leading_integer.h"

namespace bf::datafile {

namespace {

// Fifteen header texts and the slot count, which is field 15.
constexpr std::size_t kHeaderFields = 16;
constexpr std::size_t kColumns = 16;

// A TAB ends a field rather than separating two, so text after the last TAB is not returned:
// "a\tb\tc" gives "a" and "b". Empty fields are kept, because later code finds fields by position.
std::vector<std::string> TabFields(std::string_view record) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = record.find('\t', start)) != std::string_view::npos; start = tab + 1)
    fields.push_back(bf::text::Cp1252ToUtf8(record.substr(start, tab - start)));
  return fields;
}

Status LayoutBroken(std::string reason) { return Status(ErrorKind::kLocal, std::move(reason)); }

Result<MailboxDataRecord> ReadRecord(std::string_view text) {
  const auto fields = TabFields(text);
  // Everything up to fields[15] is read below without a further check.
  if (fields.size() < kHeaderFields) {
    return LayoutBroken("a record has " + std::to_string(fields.size()) + " fields, fewer than its header needs");
  }
  MailboxDataRecord record;
  // The order here is the order of the fields in the file; moving an entry would put values in the
  // wrong members.
  std::string* header[] = {&record.account,     &record.day,         &record.month,      &record.year,
                           &record.hour,        &record.minute,      &record.second,     &record.meridiem,
                           &record.mailboxSize, &record.unreadCount, &record.totalCount, &record.status,
                           &record.statusInfo,  &record.permanentError, &record.newItems};
  for (std::size_t i = 0; i < std::size(header); ++i) *header[i] = fields[i];
  const std::string& count = fields[15];
  const auto slotCount = bf::text::ParseDecimal<std::size_t>(count);
  if (!slotCount) {
    return LayoutBroken("slot count \"" + count + "\" of " + record.account + " is not a number");
  }
  const std::size_t slots = *slotCount;
  // The division comes first because the product could overflow: with a 64-bit size, 2^60 + 2
  // slots times 16 wraps to 32 and would seem to fit a record of 48 fields. By division those 48
  // fields allow (48 - 16) / 16 = 2 slots. The second test refuses left-over fields, and resize
  // below relies on both.
  if (slots > (fields.size() - kHeaderFields) / kColumns || fields.size() != kHeaderFields + slots * kColumns) {
    return LayoutBroken("record of " + record.account + " has " + std::to_string(fields.size()) + " fields for " +
                        std::to_string(slots) + " slots");
  }
  record.messages.resize(slots);
  std::string MessageSlot::*columns[kColumns] = {
      &MessageSlot::digest, &MessageSlot::subject,  &MessageSlot::readState,  &MessageSlot::sender,
      &MessageSlot::receivers, &MessageSlot::cc,    &MessageSlot::size,       &MessageSlot::attachment,
      &MessageSlot::priority, &MessageSlot::day,    &MessageSlot::month,      &MessageSlot::year,
      &MessageSlot::hour,   &MessageSlot::minute,   &MessageSlot::second,     &MessageSlot::meridiem};
  // Values are stored column by column: all digests, then all subjects. With 2 slots, the subject
  // of slot 1 is field 16 + 1 * 2 + 1 = 19.
  for (std::size_t column = 0; column < kColumns; ++column)
    for (std::size_t slot = 0; slot < slots; ++slot)
      record.messages[slot].*columns[column] = fields[kHeaderFields + column * slots + slot];
  return record;
}

}  // namespace

Result<std::vector<MailboxDataRecord>> ReadMailboxData(std::string_view bytes) {
  // The length test also keeps size() - 2 from wrapping on shorter input.
  if (bytes.size() < 2 || bytes.substr(bytes.size() - 2) != "\r\n") return LayoutBroken("the file does not end with CR LF");
  std::string_view line = bytes.substr(0, bytes.size() - 2);
  std::vector<MailboxDataRecord> records;
  // A file of just CR LF is valid and holds no records.
  if (line.empty()) return records;
  if (line.substr(0, 2) != "\b\t") return LayoutBroken("the line does not start with a record");
  // Records open with BS TAB; a BS inside a field would be Windows-1252 text, which never holds one.
  while (!line.empty()) {
    // The line starts with BS TAB on each pass, by the check above or because find stopped there.
    // It is removed before the search, which would otherwise find this record's own mark.
    line.remove_prefix(2);
    const std::size_t next = line.find("\b\t");
    auto record = ReadRecord(line.substr(0, next));
    if (!record) return record.status();
    records.push_back(std::move(*record));
    line = next == std::string_view::npos ? std::string_view() : line.substr(next);
  }
  return records;
}

Result<std::vector<MailboxDataRecord>> ReadMailboxDataFile(const std::string& path) {
  std::error_code error;
  // A failed measurement is not reported here; reading goes on and its status decides.
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // Measured first, so a file that cannot be the engine's is refused before it is read.
  if (!error && size > kMaxDataFileBytes)
    return LayoutBroken(path + ": larger than " + std::to_string(kMaxDataFileBytes >> 20) + " MiB");
  std::string bytes;
  if (Status read = os::ReadWholeFile(path, bytes); !read) return read;
  auto records = ReadMailboxData(bytes);
  if (!records) return LayoutBroken(path + ": " + records.message());
  return records;
}

}  // namespace bf::datafile

#pragma once
// Reading the mailbox data file (bfdatacache.dat) back into records. The engine writes it for
// whoever shows mailboxes: the datafile viewer prints it, the designer draws a theme with it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"

namespace bf::datafile {

// The engine records at most RetrieveCount messages per account; even hundreds of accounts of
// long subjects stay far below this. A bigger file is not one the engine wrote.
inline constexpr std::uintmax_t kMaxDataFileBytes = 64u << 20;

struct MessageSlot {
  std::string digest, subject, readState, sender, receivers, cc, size, attachment, priority;
  std::string day, month, year, hour, minute, second, meridiem;
  bool Empty() const { return digest.empty() && subject.empty() && sender.empty(); }
};

struct MailboxDataRecord {
  std::string account;
  std::string day, month, year, hour, minute, second, meridiem;  // of the last check
  std::string mailboxSize, unreadCount, totalCount, status, statusInfo, permanentError, newItems;
  std::vector<MessageSlot> messages;  // as the file has them, newest first, the trailing empty slot included
};

// Texts are turned from Windows-1252 into UTF-8. A failure says where the bytes leave the
// file's layout.
Result<std::vector<MailboxDataRecord>> ReadMailboxData(std::string_view bytes);

// The file at path, read whole (at most kMaxDataFileBytes) and then as ReadMailboxData does; a
// failure names the file.
Result<std::vector<MailboxDataRecord>> ReadMailboxDataFile(const std::string& path);

}  // namespace bf::datafile

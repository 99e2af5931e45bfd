#pragma once
// Reading bfdatacache.dat back into records, for people looking at what the engine wrote.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bf::tools {

struct MessageSlot {
  std::string digest, subject, readState, sender, receivers, cc, size, attachment, priority;
  std::string day, month, year, hour, minute, second, meridiem;
  bool Empty() const { return digest.empty() && subject.empty() && sender.empty(); }
};

struct MailboxDataRecord {
  std::string account;
  std::string day, month, year, hour, minute, second, meridiem;  // of the last check
  std::string mailboxSize, unreadCount, totalCount, status, statusInfo, permanentError, newItems;
  std::vector<MessageSlot> slots;  // as the file has them, the trailing empty slot included
};

// Texts are turned from Windows-1252 into UTF-8. Null, with error set, when the bytes do not
// have the file's layout.
std::optional<std::vector<MailboxDataRecord>> ReadMailboxData(std::string_view bytes, std::string& error);

// A readable summary: per mailbox the counts, the status and the newest messages.
std::string DescribeMailboxData(const std::vector<MailboxDataRecord>& records, std::size_t newestShown);

}  // namespace bf::tools

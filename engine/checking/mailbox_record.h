#pragma once
// The mailbox data file bfdatacache.dat: one line holding, for each identifier asked, the
// account's record, then CR LF; Windows-1252 text, written beside the engine program. The data
// comes from the store alone.
//
// A record opens with BS TAB and is a sequence of fields each followed by TAB: the account name;
// day, month, year, hour, minute, second and AM/PM of the last check (the current time when
// never checked); MailBoxSize, UnreadCount, TotalCount, Status, StatusInfo, PermanentError,
// NewItemsCount; N, the number of items SplitList gives for Uid (messages plus one empty slot);
// then sixteen columns of N fields each: MD5, MailSubject, MailIsRead, MailSenders,
// MailReceivers, MailCC, MailSize, MailHasAttachments, MailPriority and the seven parts of
// MailDate (an empty date shows the current time).
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"

namespace ostrel::checking {

inline constexpr const char* kMailboxDataFile = "bfdatacache.dat";

// Field k (from 0) of a date text cut at ".", else " ", else ":", read as its leading digits;
// 0 when there are fewer fields. "5.3.2009 14:07" has the fields 5, 3, 2009, 14, 7.
int DateField(std::u16string_view text, int k);

// Empty when the name is not a listed account key.
std::u16string MailboxRecord(std::u16string_view account);

// The whole file content for these identifiers, before the code page conversion.
std::u16string MailboxDataText(const std::vector<std::u16string>& identifiers);

// Writes the file beside the engine; the old content stays when that fails, and the reason is
// answered.
bf::Status WriteMailboxData(const std::vector<std::u16string>& identifiers);

}  // namespace ostrel::checking

#pragma once
// The message commands: a recorded message, named by its account's Identifier and its digest,
// is marked read or unread, deleted, or downloaded for the preview; PURGE removes what IMAP4
// holds flagged deleted. No reply: progress and failure go to Transfer\MessageDownload
// ("0" started, "1" found, "2" logged in, the download's "3" to "6", "99" failed).
#include <string_view>

#include "engine/accounts/account_records.h"
#include "engine/run/run.h"
#include "platform/base/status.h"

namespace ostrel::actions {

enum class MessageKind { kRead, kUnread, kDelete, kDownload };

void MessageAction(run::Run& run, std::u16string_view identifier, std::u16string_view digest, MessageKind kind);

// The flag change or deletion on the connected server, with the stored lists brought in line.
// IMAP4 replaces the whole flag set (deletion adds \Deleted; the message stays until a purge)
// and records the read state the server reports afterwards; POP3 deletes with DELE at the
// number whose unique-id line matches and ignores read and unread. Ends the session.
bf::Status ApplyServerAction(run::Run& run, std::u16string_view account, std::u16string_view uid,
                             const accounts::TServerParams& params, MessageKind kind);

// EXPUNGE of the account's mailbox; POP3 accounts are left alone. Reports nothing.
void Purge(run::Run& run, std::u16string_view identifier);

}  // namespace ostrel::actions

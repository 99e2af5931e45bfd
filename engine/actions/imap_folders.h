#pragma once
// GETIMAPFOLDERS and LISTIMAPFOLDERS: the folder names of an IMAP4 account, candidates for its
// MailboxName. The fetch leaves them in Transfer\FolderList (joined by ListSeparator, none after
// the last), the account name in FolderListService, and FolderListStatus "1" when it is over,
// also after a failure.
#include <string>
#include <string_view>

#include "engine/run/run.h"

namespace ostrel::actions {

void FetchImapFolders(run::Run& run, std::u16string_view name);
// The stored list as one reply: the names joined by TABs.
std::u16string ListImapFolders();

}  // namespace ostrel::actions

#include "engine/actions/imap_folders.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/accounts/account_records.h"
#include "engine/actions/action_support.h"
#include "engine/checking/connect_account.h"
#include "engine/checking/mail_clients.h"
#include "engine/store/engine_store.h"
#include "engine/store/scramble.h"
#include "platform/text/utf.h"

namespace ostrel::actions {

namespace {

// The stored list and the LISTIMAPFOLDERS reply are TAB-separated: a name holding a TAB or
// another control character would come out as folders that do not exist, so it is left out.
bool ListableName(std::u16string_view name) {
  return std::none_of(name.begin(), name.end(), [](char16_t unit) { return unit < u' '; });
}

// Logs in without selecting MailboxName: listing folders is how a wrong MailboxName gets
// mended, so it must not depend on that name.
std::optional<std::vector<std::u16string>> ListFolders(run::Run& run, std::u16string_view name,
                                                       const accounts::TServerParams& params) {
  if (!accounts::AccountExists(name)) {
    TellNoSuchAccount(run, name);
    return std::nullopt;
  }
  if (params.Protocol != accounts::kProtocolImap) {
    TellCommandFailure(run, bf::Status(bf::ErrorKind::kLocal, "the account " + bf::text::U8(name) + " uses \"" +
                                                                  bf::text::U8(params.Protocol) +
                                                                  "\"; only IMAP4 accounts have folders"));
    return std::nullopt;
  }
  bf::mail::ImapClient* imap = checking::ImapClientOf(run);
  if (!imap) return std::nullopt;
  if (imap->IsConnected()) imap->Disconnect();
  run.connected = false;
  if (!checking::ConnectSucceeded(imap->Connect(checking::EndpointOf(run, params)))) return std::nullopt;
  run.connected = true;
  std::optional<std::vector<std::u16string>> names;
  if (checking::LoginImap(*imap, params)) {
    if (auto folders = imap->List(u"", u"*")) {
      names.emplace();
      for (auto& folder : *folders)
        if (ListableName(folder.name)) names->push_back(std::move(folder.name));
    } else {
      TellCommandFailure(run, folders.status());
    }
  }
  (void)EndSession(run, params);
  return names;
}

std::u16string JoinedWithoutLast(const std::vector<std::u16string>& names) {
  std::u16string joined = store::JoinList(names);
  if (!joined.empty()) joined.resize(joined.size() - store::ListSeparator.size());
  return joined;
}

}  // namespace

void FetchImapFolders(run::Run& run, std::u16string_view name) {
  WriteTransfer(u"FolderList", u"");
  WriteTransfer(u"FolderListService", u"");
  WriteTransfer(u"FolderListStatus", u"");
  try {
    run.connected = false;
    if (auto names = ListFolders(run, name, accounts::ReadAccount(name))) {
      WriteTransfer(u"FolderListService", name);
      WriteTransfer(u"FolderList", JoinedWithoutLast(*names));
    } else {
      checking::ReportIfOutOfTime(run);
    }
  } catch (...) {
    run.ReleaseMailClients();
  }
  WriteTransfer(u"FolderListStatus", u"1");
}

std::u16string ListImapFolders() {
  std::u16string reply;
  const std::vector<std::u16string> names = store::SplitList(store::ReadString(u"FolderList", kTransfer));
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) reply += u'\t';
    reply += names[i];
  }
  return reply;
}

}  // namespace ostrel::actions

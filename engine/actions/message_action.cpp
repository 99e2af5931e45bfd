#include "engine/actions/message_action.h"

#include "engine/actions/action_support.h"
#include "engine/actions/cached_message_edit.h"
#include "engine/actions/message_download.h"
#include "engine/actions/message_lookup.h"
#include "engine/checking/connect_account.h"
#include "engine/checking/mail_clients.h"
#include "engine/checking/uid_matching.h"
#include "platform/text/utf.h"

namespace ostrel::actions {

namespace {

using accounts::TServerParams;
using bf::mail::MessageFlags;

// The message's flags as one UID FETCH gives them. A fetch the server answers without the
// message means the message is no longer there.
struct FlagsReply {
  bool asked = false;    // the server answered the fetch
  bool present = false;  // and reported this message's flags
  MessageFlags flags;
};

FlagsReply FetchFlags(bf::mail::ImapClient& imap, std::uint32_t uid, bf::Status* failure = nullptr) {
  FlagsReply reply;
  auto fetched = imap.Fetch(bf::mail::MessageSet::Uid(uid), bf::mail::kFetchUid | bf::mail::kFetchFlags);
  if (!fetched) {
    if (failure) *failure = fetched.status();
    else fetched.status().Ignore();
    return reply;
  }
  reply.asked = true;
  for (auto& message : *fetched) {
    if (message.uid != uid || !message.hasFlags) continue;
    reply.present = true;
    reply.flags = std::move(message.flags);
  }
  return reply;
}

bf::mail::Status StoreChange(bf::mail::ImapClient& imap, std::uint32_t uid, MessageFlags flags, MessageKind kind) {
  if (kind == MessageKind::kDelete) {
    // Deletion only adds a flag to what the server holds, so the flags read earlier are not used
    // and cannot overwrite a change made since.
    MessageFlags deleted;
    deleted.Add(bf::mail::kFlagDeleted);
    return imap.StoreFlags(uid, bf::mail::StoreMode::kAdd, deleted).status();
  }
  // The replacing STORE below drops every flag not named in it, so the set read beforehand has to
  // be the starting point. Marking \Seen \Flagged \Recent as unread stores \Flagged alone. Any
  // kind but kRead counts as unread here; RunOnServer sends kDownload elsewhere.
  if (kind == MessageKind::kRead) flags.Add(bf::mail::kFlagSeen);
  else flags.Remove(bf::mail::kFlagSeen);
  // \Recent belongs to the server; a STORE naming it is refused.
  flags.Remove(bf::mail::kFlagRecent);
  return imap.StoreFlags(uid, bf::mail::StoreMode::kReplace, flags).status();
}

// What the server holds after the change decides what the lists say; a message whose flags
// cannot be read back is taken as gone.
void RecordServerFlags(std::u16string_view account, std::u16string_view uid, const FlagsReply& after) {
  if (!after.asked || !after.present) {
    EditCachedMessage(account, uid, accounts::kProtocolImap, CacheAction::kDelete);
    return;
  }
  EditCachedMessage(account, uid, accounts::kProtocolImap,
                    after.flags.seen() ? CacheAction::kSetRead : CacheAction::kSetUnread);
  // A message flagged \Deleted stays in the mailbox until an expunge, yet its slot leaves the
  // stored lists now. This also happens after a read or unread command if the flag was already
  // set.
  if (after.flags.deleted()) EditCachedMessage(account, uid, accounts::kProtocolImap, CacheAction::kDelete);
}

bf::Status ApplyImap(bf::mail::ImapClient& imap, std::u16string_view account, std::u16string_view uid,
                     MessageKind kind) {
  const auto number = ImapUidNumber(uid);
  if (!number) return NotAnImapUid(uid);
  bf::Status asked;
  const FlagsReply before = FetchFlags(imap, *number, &asked);
  if (!before.asked) return asked;
  if (before.present)
    if (bf::Status stored = StoreChange(imap, *number, before.flags, kind); !stored) return stored;
  RecordServerFlags(account, uid, before.present ? FetchFlags(imap, *number) : before);
  return {};
}

bf::Status ApplyPop3(bf::mail::Pop3Client& pop3, std::u16string_view account, std::u16string_view uid,
                     MessageKind kind, bool& deleted) {
  auto lines = pop3.Uidl();
  if (!lines) return lines.status();
  if (kind != MessageKind::kDelete) return {};
  for (const auto& line : *lines) {
    if (!checking::UidMatch(bf::text::U16(line.line), uid)) continue;
    if (bf::Status dele = pop3.Dele(line.number); !dele) return dele;
    deleted = true;
    EditCachedMessage(account, uid, accounts::kProtocolPop3, CacheAction::kDelete);
  }
  return {};
}

bf::Status RunOnServer(run::Run& run, std::u16string_view account, std::u16string_view uid, const TServerParams& params,
                 std::u16string_view digest, MessageKind kind) {
  if (kind == MessageKind::kDownload) return DownloadMessage(run, account, uid, params, digest);
  return ApplyServerAction(run, account, uid, params, kind);
}

}  // namespace

bf::Status ApplyServerAction(run::Run& run, std::u16string_view account, std::u16string_view uid,
                             const TServerParams& params, MessageKind kind) {
  if (params.Protocol == accounts::kProtocolImap) {
    auto* imap = checking::ImapClientOf(run);
    bf::Status applied = imap ? ApplyImap(*imap, account, uid, kind) : NoMailClient();
    (void)EndSession(run, params);
    return applied;
  }
  if (params.Protocol == accounts::kProtocolPop3) {
    auto* pop3 = checking::Pop3ClientOf(run);
    bool deleted = false;
    bf::Status applied = pop3 ? ApplyPop3(*pop3, account, uid, kind, deleted) : NoMailClient();
    // A POP3 server carries out DELE only when it answers QUIT.
    const bool ended = EndSession(run, params);
    if (applied && deleted && !ended)
      return {bf::ErrorKind::kTransient, "the server did not confirm the deletion when the session ended"};
    return applied;
  }
  return NoMailClient();
}

void MessageAction(run::Run& run, std::u16string_view identifier, std::u16string_view digest, MessageKind kind) {
  WriteDownloadStage(kStageStarted);
  const bf::Result<NamedMessage> named = FindNamedMessage(identifier, digest);
  if (!named) {
    WriteDownloadStage(kStageFailed);
    TellCommandFailure(run, named.status());
    return;
  }
  const std::u16string& account = named->account;
  const std::u16string& uid = named->uid;
  try {
    run.connected = false;
    run.retrieved = false;
    const TServerParams params = accounts::ReadAccount(account);
    WriteDownloadStage(kStageFound);
    (void)checking::ConnectAccount(run, params);
    if (!run.connected) {
      WriteDownloadStage(kStageFailed);
      checking::ReportIfOutOfTime(run);
      return;
    }
    // A mailbox rebuilt since the scan gave its UIDs to other messages: the digest names
    // none of them.
    if (!RecordedUidsHold(run, account, params)) {
      WriteDownloadStage(kStageFailed);
      return;
    }
    WriteDownloadStage(kStageLoggedIn);
    if (const bf::Status done = RunOnServer(run, account, uid, params, digest, kind); !done) {
      WriteDownloadStage(kStageFailed);
      TellCommandFailure(run, done);
      checking::ReportIfOutOfTime(run);
    }
  } catch (...) {
    // Out of memory or a broken invariant mid-conversation: nothing in this run talks to a
    // server again, and MessageDownload keeps the stage reached.
    run.ReleaseMailClients();
  }
}

void Purge(run::Run& run, std::u16string_view identifier) {
  try {
    const std::u16string account = accounts::AccountByIdentifier(identifier);
    if (account.empty()) {
      TellCommandFailure(run, NoAccountNumbered(identifier));
      return;
    }
    run.connected = false;
    run.retrieved = false;
    const TServerParams params = accounts::ReadAccount(account);
    if (params.Protocol == accounts::kProtocolPop3) return;
    (void)checking::ConnectAccount(run, params);
    if (!run.connected) return;
    if (auto* imap = checking::ImapClientOf(run)) imap->Expunge().Ignore();
    (void)EndSession(run, params);
  } catch (...) {
    run.ReleaseMailClients();
  }
}

}  // namespace ostrel::actions

// The command words of the mail actions, each handing its operands to the work it names.
#include "engine/actions/action_commands.h"

#include "engine/accounts/account_records.h"
#include "engine/actions/attachment_commands.h"
#include "engine/actions/imap_folders.h"
#include "engine/actions/message_action.h"
#include "engine/actions/server_test.h"
#include "engine/store/engine_store.h"
#include "platform/os/process.h"
#include "platform/text/utf.h"

namespace ostrel::actions {

namespace {

void RunMessageAction(run::Run& run, MessageKind kind) {
  MessageAction(run, run.CommandArgument(2), run.CommandArgument(3), kind);
}

void RunAttachmentCommand(run::Run& run, AttachmentMode mode, bool all) {
  AttachmentCommand(run, run.CommandArgument(2), run.CommandArgument(3), mode,
                    all ? std::u16string(kAllAttachments) : run.CommandArgument(4));
}

}  // namespace

void RunTestServer(run::Run& run) { TestServer(run, run.CommandArgument(2)); }
void RunGetImapFolders(run::Run& run) { FetchImapFolders(run, run.CommandArgument(2)); }
void RunListImapFolders(run::Run& run) { run.WriteReply(ListImapFolders()); }

void RunGetMail(run::Run& run) { RunMessageAction(run, MessageKind::kDownload); }
void RunSetRead(run::Run& run) { RunMessageAction(run, MessageKind::kRead); }
void RunSetUnread(run::Run& run) { RunMessageAction(run, MessageKind::kUnread); }
void RunDeleteMail(run::Run& run) { RunMessageAction(run, MessageKind::kDelete); }
void RunPurge(run::Run& run) { Purge(run, run.CommandArgument(2)); }

void RunViewAttachment(run::Run& run) { RunAttachmentCommand(run, AttachmentMode::kView, false); }
void RunSaveAttachment(run::Run& run) { RunAttachmentCommand(run, AttachmentMode::kSave, false); }
void RunViewAttachmentAll(run::Run& run) { RunAttachmentCommand(run, AttachmentMode::kView, true); }
void RunSaveAttachmentAll(run::Run& run) { RunAttachmentCommand(run, AttachmentMode::kSave, true); }

// The mail program is whatever the user named: a program or a document, opened by the desktop
// as one argument. Nothing is said when that fails.
void RunClient(run::Run& run) {
  const std::u16string account = accounts::AccountByIdentifier(run.CommandArgument(2));
  if (account.empty()) return;
  const std::u16string program = store::ReadString(u"MailClient", accounts::kServerList, account);
  if (!program.empty()) bf::os::OpenWithDesktop(bf::text::U8(program)).Ignore();
}

}  // namespace ostrel::actions

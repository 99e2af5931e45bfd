#include "engine/actions/attachment_commands.h"

#include <filesystem>

#include "engine/actions/action_support.h"
#include "engine/actions/attachment_names.h"
#include "engine/actions/message_fetch.h"
#include "engine/actions/message_lookup.h"
#include "engine/checking/connect_account.h"
#include "engine/run/dialogs.h"
#include "engine/run/standard_error.h"
#include "platform/mail/mail_layer.h"
#include "platform/os/atomic_file.h"
#include "platform/os/paths.h"
#include "platform/os/process.h"
#include "platform/text/utf.h"

namespace ostrel::actions {

namespace {

using bf::mail::MessagePart;

constexpr std::u16string_view kSaveTitle = u"Save attachment as...";
constexpr std::u16string_view kFolderCaption = u"Select destination folder for attachments.";

// Copies opened for viewing stay in the temp folder: readable by the user only.
constexpr unsigned kViewedFileMode = 0600;
constexpr unsigned kSavedFileMode = 0644;
// Viewing every attachment starts the desktop's opener once for each: a message of thousands
// of parts must not start thousands of programs. Saving them all has no such limit.
constexpr std::size_t kMaxOpenedAttachments = 32;

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// Only a file goes: a folder of that name (or anything else that will not go) keeps its place,
// and the copy gets a numbered name beside it.
bool RemoveOldCopy(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) return false;
  return std::filesystem::remove(path, error) && !error;
}

struct Extraction {
  run::Run& run;
  AttachmentMode mode;
  std::u16string_view which;
  std::string target;     // folder the parts go to, with a trailing "/"
  std::string documents;  // where the save dialog starts
  mutable std::size_t opened = 0;     // attachments opened for viewing
  mutable std::size_t notOpened = 0;  // wanted, but past kMaxOpenedAttachments

  bool All() const { return which == kAllAttachments; }

  bool Wanted(const MessagePart& part) const {
    return part.kind == MessagePart::Kind::kAttachment &&
           (All() || which == bf::text::U16(std::to_string(part.number)));
  }

  std::string FreeName(const MessagePart& part) const {
    std::string name = AttachmentFileName(part);
    if (!PathExists(target + name)) return name;
    if (mode == AttachmentMode::kView && !All() && RemoveOldCopy(target + name)) return name;
    return NumberedName(target, name, PathExists);
  }

  // Attachment commands store no outcome: a part that cannot be saved or opened is passed over
  // and the next one follows; standard error tells why.
  void Tell(const bf::Status& failure) const {
    if (!failure) TellCommandFailure(run, failure);
  }

  void Extract(const MessagePart& part) const {
    const std::string name = FreeName(part);
    if (mode == AttachmentMode::kSave && !All()) {
      if (auto chosen = run::AskSaveFile(run, kSaveTitle, documents, name))
        Tell(bf::os::WriteFileAtomically(*chosen, part.data, kSavedFileMode));
      return;
    }
    if (mode == AttachmentMode::kSave) {
      Tell(bf::os::WriteFileAtomically(target + name, part.data, kSavedFileMode));
      return;
    }
    if (opened >= kMaxOpenedAttachments) {
      ++notOpened;
      return;
    }
    ++opened;
    bf::Status written = bf::os::WriteFileAtomically(target + name, part.data, kViewedFileMode);
    Tell(written ? bf::os::OpenWithDesktop(target + name) : written);
  }

  void ExtractFrom(std::string_view message) const {
    WriteDownloadStage(kStageFetched);
    const auto flattened = FlattenFetched(message);
    if (!flattened) {
      TellCommandFailure(run, flattened.status());
      return;
    }
    for (const MessagePart& part : flattened->parts)
      if (Wanted(part)) Extract(part);
  }
};

}  // namespace

std::string MyDocumentsFolder() { return WithSlash(bf::os::DocumentsFolder()); }

void ExtractAttachments(run::Run& run, std::u16string_view uid, AttachmentMode mode, std::u16string_view which,
                        const accounts::TServerParams& params) {
  Extraction extraction{run, mode, which, TempFolder(), MyDocumentsFolder()};
  if (mode == AttachmentMode::kSave && extraction.All()) {
    auto chosen = run::AskFolder(run, kFolderCaption, extraction.documents);
    if (!chosen) {
      (void)EndSession(run, params);
      return;
    }
    extraction.target = WithSlash(*chosen);
  }
  const bf::Status fetched =
      FetchRecordedMessage(run, params, uid, [&](std::string_view message) { extraction.ExtractFrom(message); });
  (void)EndSession(run, params);
  if (!fetched) {
    TellCommandFailure(run, fetched);
    checking::ReportIfOutOfTime(run);
  }
  if (extraction.notOpened > 0)
    run::TellOnStandardError(std::to_string(extraction.notOpened) + " more attachments were not opened: at most " +
                             std::to_string(kMaxOpenedAttachments) + " are opened at once.");
}

void AttachmentCommand(run::Run& run, std::u16string_view identifier, std::u16string_view digest,
                       AttachmentMode mode, std::u16string_view which) {
  // A digest the stored lists do not know names nothing to fetch: no connection for it.
  const bf::Result<NamedMessage> named = FindNamedMessage(identifier, digest);
  if (!named) {
    TellCommandFailure(run, named.status());
    return;
  }
  try {
    run.connected = false;
    run.retrieved = false;
    const accounts::TServerParams params = accounts::ReadAccount(named->account);
    (void)checking::ConnectAccount(run, params);
    if (run.connected && RecordedUidsHold(run, named->account, params))
      ExtractAttachments(run, named->uid, mode, which, params);
  } catch (...) {
    run.ReleaseMailClients();
  }
}

}  // namespace ostrel::actions

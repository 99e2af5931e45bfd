#include "engine/actions/action_support.h"

#include "engine/checking/mail_clients.h"
#include "engine/checking/uid_validity.h"
#include "engine/run/standard_error.h"
#include "engine/store/engine_store.h"
#include "engine/store/installation.h"
#include "platform/mail/mail_layer.h"
#include "platform/mail/mail_limits.h"
#include "platform/os/paths.h"
#include "platform/text/leading_integer.h"
#include "platform/text/utf.h"

namespace ostrel::actions {

void WriteTransfer(std::u16string_view name, std::u16string_view text) { store::WriteString(name, text, kTransfer); }

void WriteDownloadStage(std::u16string_view stage) { WriteTransfer(u"MessageDownload", stage); }

std::string TempFolder() {
  std::string folder = store::EngineFolder() + "temp/";
  // Previews and opened attachments name senders and subjects: for the user's eyes only. A
  // folder that cannot be made is passed over; each file written into it then fails on its own.
  bf::os::MakePrivateFolder(folder).Ignore();
  return folder;
}

bf::Result<bf::mail::FlattenedMessage> FlattenFetched(std::string_view message) {
  const bf::Result<bf::mail::MailLayer*> layer = bf::mail::Layer();
  if (!layer) return layer.status();
  auto flattened = (*layer)->FlattenMessage(message);
  if (!flattened) return flattened.status();
  if (flattened->partsLeftOut) {
    const std::string parts = std::to_string(bf::mail::kMaxMessageParts);
    run::TellOnStandardError("The message has more than " + parts + " parts; only the first " + parts + " were read.");
  }
  return std::move(flattened.value());
}

std::optional<std::uint32_t> ImapUidNumber(std::u16string_view uid) {
  const auto number = bf::text::ParseDecimal<std::uint32_t>(uid);
  if (!number || *number == 0) return std::nullopt;  // no message has UID 0 (RFC 3501 §2.3.1.1)
  return number;
}

bool EndSession(run::Run& run, const accounts::TServerParams& params) {
  if (params.Protocol == accounts::kProtocolImap) {
    if (auto* imap = checking::ImapClientOf(run); imap && imap->IsConnected()) return imap->Logout().ok();
  } else if (params.Protocol == accounts::kProtocolPop3) {
    if (auto* pop3 = checking::Pop3ClientOf(run); pop3 && pop3->IsConnected()) return pop3->Quit().ok();
  }
  return true;
}

void TellCommandFailure(const run::Run& run, const bf::Status& failure) {
  run::TellOnStandardError(run::ReasonSentence(run.CommandWord() + " failed: ", failure.message()));
}

void TellNoSuchAccount(const run::Run& run, std::u16string_view name) {
  TellCommandFailure(run, bf::Status(bf::ErrorKind::kLocal, "there is no account named \"" + bf::text::U8(name) + "\""));
}

bf::Status NoAccountNumbered(std::u16string_view identifier) {
  return {bf::ErrorKind::kLocal, "no account has the number \"" + bf::text::U8(identifier) + "\""};
}

bf::Status NotAnImapUid(std::u16string_view uid) {
  return {bf::ErrorKind::kLocal, "the recorded UID \"" + bf::text::U8(uid) + "\" is no IMAP4 UID"};
}

bf::Status NoMailClient() { return {bf::ErrorKind::kLocal, "the account has no mail client to ask"}; }

bool RecordedUidsHold(run::Run& run, std::u16string_view account, const accounts::TServerParams& params) {
  if (params.Protocol != accounts::kProtocolImap) return true;
  const bf::Status same = checking::CheckRecordedMailbox(run, account);
  if (same) return true;
  run::TellOnStandardError(same.message());
  (void)EndSession(run, params);
  return false;
}

}  // namespace ostrel::actions

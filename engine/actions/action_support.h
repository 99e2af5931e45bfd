#pragma once
// What the message commands share: the Transfer values they report through, the temp folder
// beside the engine, UIDs as numbers, and the end of a session.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/accounts/account_records.h"
#include "engine/run/run.h"
#include "platform/base/status.h"
#include "platform/mail/mime_message.h"

namespace ostrel::actions {

inline constexpr std::u16string_view kTransfer = u"Transfer";

// Transfer\MessageDownload: progress of GETMAIL and the flag commands.
inline constexpr std::u16string_view kStageStarted = u"0";
inline constexpr std::u16string_view kStageFound = u"1";
inline constexpr std::u16string_view kStageLoggedIn = u"2";
inline constexpr std::u16string_view kStageFetched = u"3";
inline constexpr std::u16string_view kStagePrepared = u"4";
inline constexpr std::u16string_view kStageListWritten = u"5";
inline constexpr std::u16string_view kStageComplete = u"6";
inline constexpr std::u16string_view kStageFailed = u"99";

void WriteTransfer(std::u16string_view name, std::u16string_view text);
void WriteDownloadStage(std::u16string_view stage);

// The folder "temp" beside the engine program, with a trailing "/"; created when missing (a
// failure shows later, when a file cannot be written there).
std::string TempFolder();

// An IMAP4 UID entry as its number; nullopt unless the whole text is decimal digits of a
// non-zero 32-bit number.
std::optional<std::uint32_t> ImapUidNumber(std::u16string_view uid);

// The fetched message flattened by the mail layer; the reason when the layer cannot be loaded or
// the message cannot be decoded. A message of more parts than are read is told on standard error.
bf::Result<bf::mail::FlattenedMessage> FlattenFetched(std::string_view message);

// Ends the session of the account's protocol: LOGOUT or QUIT (which makes a POP3 server carry
// out its deletions). False when the server did not answer it properly.
bool EndSession(run::Run& run, const accounts::TServerParams& params);

// Whether the connected account's recorded UIDs still name its messages: over IMAP4 the
// selected mailbox must be the one the lists were made from. When it is not, the reason is
// told on standard error, the session ended, and false returned: nothing may be acted on.
bool RecordedUidsHold(run::Run& run, std::u16string_view account, const accounts::TServerParams& params);

// A message or attachment command that acted on nothing says why on standard error ("GETMAIL
// failed: the message is no longer on the server."): its stored outcome, "99" or no file at
// all, cannot.
void TellCommandFailure(const run::Run& run, const bf::Status& failure);
// The same for a command that names its account by name and finds none of that name.
void TellNoSuchAccount(const run::Run& run, std::u16string_view name);

// The reasons the message commands share.
bf::Status NoAccountNumbered(std::u16string_view identifier);
bf::Status NotAnImapUid(std::u16string_view uid);
bf::Status NoMailClient();

}  // namespace ostrel::actions

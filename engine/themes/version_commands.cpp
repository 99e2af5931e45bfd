// VERSION, SETKELVERSION, NEWKELWARNING and CHECKUPDATES.
#include "engine/run/standard_error.h"
#include "engine/store/engine_store.h"
#include "engine/store/installation.h"
#include "engine/themes/engine_version.h"
#include "engine/themes/theme_commands.h"
#include "engine/themes/update_request.h"
#include "platform/net/http_client.h"
#include "platform/text/utf.h"

namespace ostrel::themes {

namespace {

constexpr std::u16string_view kSettings = u"Settings";
constexpr std::u16string_view kTransfer = u"Transfer";
constexpr std::u16string_view kKelVersion = u"KELVersion";
constexpr std::u16string_view kUpdateCheck = u"UpdateCheck";
constexpr std::u16string_view kUpdateResponse = u"UpdateResponse";

std::u16string CurrentVersion() { return bf::text::U16(EngineVersionText()); }

// The stored answer of a failed check tells that it failed; standard error tells why.
std::u16string UpdateFailed(std::string_view reason) {
  run::TellOnStandardError(run::ReasonSentence("The update check failed: ", reason));
  return std::u16string(kUpdateFailed);
}

// The server's answer, or the failure answer for anything that went wrong on the way.
std::u16string AskUpdateServer() {
  const std::string server = store::Installation().updateServer;
  const std::string url = UpdateRequestUrl(server, EngineVersionText());
  if (url.empty()) return UpdateFailed("the update server \"" + server + "\" of ostrel.conf is no http or https address");
  const bf::Result<bf::net::HttpClient*> http = bf::net::Http();
  if (!http) return UpdateFailed(http.message());
  const bf::Result<bf::net::HttpReply> reply = (*http)->Post(UpdateRequest(url));
  if (!reply) return UpdateFailed(reply.message());
  return UpdateResponseText(*reply);
}

}  // namespace

void RunVersion(run::Run& run) { run.WriteReply(CurrentVersion()); }

// Stores the value that RunNewKelWarning compares with, so running this ends the warning until the
// engine's version text changes.
void RunSetKelVersion(run::Run&) { store::WriteString(kKelVersion, CurrentVersion(), kSettings); }

void RunNewKelWarning(run::Run& run) {
  // Without a sub-key under ServerList the reply is empty, whatever version is stored.
  const bool hasAccounts = !store::ListSubKeys(u"ServerList").empty();
  // The texts are compared only for equality, so a step back to an older version counts as a
  // replacement too.
  const bool replaced = hasAccounts && CurrentVersion() != store::ReadString(kKelVersion, kSettings);
  run.WriteReply(replaced ? u"NEW_KEL" : u"");
}

void RunCheckUpdates(run::Run& run) {
  // The flag is cleared before the answer, and both before the request, so that an earlier check's
  // result cannot be taken for this one's while the server is being asked.
  store::WriteString(kUpdateCheck, u"", kTransfer);
  store::WriteString(kUpdateResponse, u"", kTransfer);
  store::WriteString(kUpdateResponse, AskUpdateServer(), kTransfer);
  // The flag comes last: whoever sees "1" finds the answer already stored. It is set after a
  // failed check as well, and then the answer is the failure text, so "1" means finished, not
  // successful.
  store::WriteString(kUpdateCheck, u"1", kTransfer);
  // No reply is written here; the outcome is left in the two Transfer values.
  run.EndRun();
}

}  // namespace ostrel::themes

#include "engine/checking/connect_account.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/checking/connection_ahead.h"
#include "engine/checking/mail_clients.h"
#include "engine/run/standard_error.h"
#include "engine/store/engine_store.h"
#include "platform/text/utf.h"

namespace ostrel::checking {

namespace {

using bf::text::U8;

// The recorded error of a refused login sends the user hunting for a typo; a server that
// allows no login without encryption is told apart where a person running the engine sees it.
void ReportEncryptionRequired(const accounts::TServerParams& params) {
  run::TellOnStandardError("The IMAP4 server " + U8(params.Address) + ":" + std::to_string(params.PortNumber()) +
                           " requires an encrypted connection before login (LOGINDISABLED); the password was not "
                           "sent. Set UseSSL to 2 (STARTTLS) or 1 (SSL/TLS).");
}

// Any other failed login is recorded as a wrong password too; the server's own reason, and
// the encryption it offers when the account uses none, say what is really wrong.
void ReportLoginFailure(const bf::mail::Status& login, std::string_view offeredEncryption) {
  std::string line = run::ReasonSentence("The login failed: ", login.message());
  if (!offeredEncryption.empty()) {
    line += " The server offers " + std::string(offeredEncryption) + ": the account should use TLS (UseSSL 2 for " +
            std::string(offeredEncryption) + ", or 1 for SSL/TLS).";
  }
  run::TellOnStandardError(line);
}

// The connection opened ahead when it goes where the account points, else a new one.
template <class Client>
bf::mail::Status Connected(run::Run& run, Client& client, const accounts::TServerParams& params,
                           ConnectionAhead* ahead) {
  const bf::mail::Endpoint endpoint = EndpointOf(run, params);
  if (ahead)
    if (std::optional<bf::mail::Status> opened = ahead->Take(params, endpoint)) return *opened;
  if (client.IsConnected()) client.Disconnect();
  return client.Connect(endpoint);
}

int ConnectImap(run::Run& run, bf::mail::ImapClient& imap, const accounts::TServerParams& params,
                ConnectionAhead* ahead) {
  if (!ConnectSucceeded(Connected(run, imap, params, ahead))) {
    imap.Disconnect();
    return kStageNotConnected;
  }
  if (!LoginImap(imap, params)) {
    imap.Logout().Ignore();
    return kStageConnected;
  }
  // Recorded as "Mailbox not found." whatever the cause: a server that broke off, or an answer
  // past the receive limit, is told apart here.
  if (const auto selected = imap.Select(params.MailboxName); !selected) {
    run::TellOnStandardError(run::ReasonSentence("The mailbox could not be selected: ", selected.message()));
    imap.Logout().Ignore();
    return kStageLoggedIn;
  }
  return kStageSelected;
}

int ConnectPop3(run::Run& run, bf::mail::Pop3Client& pop3, const accounts::TServerParams& params,
                ConnectionAhead* ahead) {
  if (!ConnectSucceeded(Connected(run, pop3, params, ahead))) {
    pop3.Disconnect();
    return kStageNotConnected;
  }
  if (!LoginPop3(pop3, params)) {
    pop3.Quit().Ignore();
    return kStageConnected;
  }
  return kStageLoggedIn;
}

// The commands that fetch whole messages.
constexpr std::string_view kDownloadCommands[] = {"GETMAIL", "VIEWATTACHMENT", "SAVEATTACHMENT",
                                                  "VIEWATTACHMENTALL", "SAVEATTACHMENTALL"};

struct TimeLimit {
  std::u16string_view setting;
  std::int32_t seconds;
};

// The command's setting and its value: a missing or non-positive one gives the default.
TimeLimit TimeLimitOf(const run::Run& run) {
  const bool download = std::find(std::begin(kDownloadCommands), std::end(kDownloadCommands), run.CommandWord()) !=
                        std::end(kDownloadCommands);
  TimeLimit limit = download ? TimeLimit{u"DownloadTimeOut", kDefaultDownloadTimeOutSeconds}
                             : TimeLimit{u"MailTimeOut", kDefaultMailTimeOutSeconds};
  if (store::ValueExists(limit.setting, u"Settings")) {
    const std::int32_t seconds = store::ReadInteger(limit.setting, u"Settings");
    if (seconds > 0) limit.seconds = seconds;
  }
  return limit;
}

// Fixed at the run's first connect; later connects of the same command share it.
std::chrono::steady_clock::time_point MailDeadline(run::Run& run) {
  if (!run.mailDeadline)
    run.mailDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(TimeLimitOf(run).seconds);
  return *run.mailDeadline;
}

}  // namespace

void ReportIfOutOfTime(const run::Run& run) {
  // The mail layer's waits end at the limit, not before; the margin is for those it does not
  // time itself to the millisecond (a name lookup is the system's).
  constexpr auto kWaitRounding = std::chrono::milliseconds(100);
  if (!run.mailDeadline || std::chrono::steady_clock::now() + kWaitRounding < *run.mailDeadline) return;
  const TimeLimit limit = TimeLimitOf(run);
  run::TellOnStandardError("The mail server did not answer within the command's time limit (Settings\\" +
                           U8(limit.setting) + ", " + std::to_string(limit.seconds) + " s).");
}

bool ConnectSucceeded(const bf::mail::Status& connect) {
  if (connect.ok()) return true;
  const bool refused = connect.kind() == bf::mail::ErrorKind::kCertificate;
  run::TellOnStandardError(
      run::ReasonSentence(refused ? "The mail server was refused: " : "No connection was made: ", connect.message()));
  return false;
}

bool LoginImap(bf::mail::ImapClient& imap, const accounts::TServerParams& params) {
  // A server that greets with PREAUTH has logged the connection in already (RFC 3501 §7.1.4):
  // nothing to send, and the password stays here.
  if (imap.IsAuthenticated()) return true;
  bf::mail::Status login = imap.Login(U8(params.UserId), bf::mail::Secret(U8(params.Password)));
  if (login.ok()) return imap.IsAuthenticated();
  if (imap.HasCapability("LOGINDISABLED")) {
    ReportEncryptionRequired(params);
  } else {
    const bool offered = !params.UsesTls() && imap.IsConnected() && imap.HasCapability("STARTTLS");
    ReportLoginFailure(login, offered ? "STARTTLS" : "");
  }
  return false;
}

bool LoginPop3(bf::mail::Pop3Client& pop3, const accounts::TServerParams& params) {
  bf::mail::Status login = pop3.Login(U8(params.UserId), bf::mail::Secret(U8(params.Password)));
  if (login.ok()) return pop3.IsAuthenticated();
  // POP3 servers tell what they offer only when asked, and only the refused login makes the
  // question worth a round trip.
  bool offered = false;
  if (!params.UsesTls() && pop3.IsConnected()) {
    const auto capabilities = pop3.Capabilities();
    offered = capabilities && std::find(capabilities->begin(), capabilities->end(), "STLS") != capabilities->end();
  }
  ReportLoginFailure(login, offered ? "STLS" : "");
  return false;
}

bf::mail::Endpoint EndpointOf(run::Run& run, const accounts::TServerParams& params) {
  bf::mail::Endpoint endpoint;
  endpoint.host = U8(params.Address);
  endpoint.port = params.PortNumber();
  endpoint.implicitTls = params.UsesImplicitTls();
  endpoint.startTls = params.UsesStartTls();
  endpoint.deadline = MailDeadline(run);
  return endpoint;
}

int ConnectAccount(run::Run& run, const accounts::TServerParams& params, ConnectionAhead* ahead) {
  run.connected = false;
  int stage = kStageNotConnected;
  if (params.Protocol == accounts::kProtocolImap) {
    if (auto* imap = ImapClientOf(run)) {
      stage = ConnectImap(run, *imap, params, ahead);
      run.connected = imap->IsConnected();
    }
  } else if (params.Protocol == accounts::kProtocolPop3) {
    if (auto* pop3 = Pop3ClientOf(run)) {
      stage = ConnectPop3(run, *pop3, params, ahead);
      run.connected = pop3->IsConnected();
    }
  } else if (!params.Protocol.empty() || !params.Address.empty()) {
    // Nothing is tried, and nothing else would say why (the settings of a missing account are
    // all empty; its command says so).
    run::TellOnStandardError(run::ReasonSentence(
        "No connection was made: ", "the account's protocol \"" + U8(params.Protocol) + "\" is neither IMAP4 nor POP3"));
  }
  return stage;
}

}  // namespace ostrel::checking

#include "engine/checking/connect_account.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "engine/checking/mail_clients.h"
#include "engine/store/engine_store.h"
#include "platform/text/utf.h"

namespace ostrel::checking {

namespace {

using bf::text::U8;

// The recorded error of a refused login sends the user hunting for a typo; a server that
// allows no login without encryption is told apart where a person running the engine sees it.
void ReportEncryptionRequired(const accounts::TServerParams& params) {
  std::fprintf(stderr,
               "The IMAP4 server %s:%u requires an encrypted connection before login (LOGINDISABLED); "
               "the password was not sent. Set UseSSL to 2 (STARTTLS) or 1 (SSL/TLS).\n",
               U8(params.Address).c_str(), static_cast<unsigned>(params.PortNumber()));
  std::fflush(stderr);
}

int ConnectImap(frame::Run& run, bf::mail::ImapClient& imap, const accounts::TServerParams& params) {
  if (imap.IsConnected()) imap.Disconnect();
  if (!ConnectSucceeded(imap.Connect(EndpointOf(run, params)))) {
    imap.Disconnect();
    return kStageNotConnected;
  }
  if (!LoginImap(imap, params)) {
    imap.Logout().Ignore();
    return kStageConnected;
  }
  if (!imap.Select(params.MailboxName).ok()) {
    imap.Logout().Ignore();
    return kStageLoggedIn;
  }
  return kStageSelected;
}

int ConnectPop3(frame::Run& run, bf::mail::Pop3Client& pop3, const accounts::TServerParams& params) {
  if (pop3.IsConnected()) pop3.Disconnect();
  if (!ConnectSucceeded(pop3.Connect(EndpointOf(run, params)))) {
    pop3.Disconnect();
    return kStageNotConnected;
  }
  if (!pop3.Login(U8(params.UserId), bf::mail::Secret(U8(params.Password))).ok() || !pop3.IsAuthenticated()) {
    pop3.Quit().Ignore();
    return kStageConnected;
  }
  return kStageLoggedIn;
}

// The commands that fetch whole messages.
constexpr std::string_view kDownloadCommands[] = {"GETMAIL", "VIEWATTACHMENT", "SAVEATTACHMENT",
                                                  "VIEWATTACHMENTALL", "SAVEATTACHMENTALL"};

std::int32_t TimeOutSetting(std::u16string_view name, std::int32_t fallback) {
  if (!store::ValueExists(name, u"Settings")) return fallback;
  const std::int32_t seconds = store::ReadInteger(name, u"Settings");
  return seconds > 0 ? seconds : fallback;
}

// Fixed at the run's first connect; later connects of the same command share it.
std::chrono::steady_clock::time_point MailDeadline(frame::Run& run) {
  if (!run.mailDeadline) {
    const bool download = std::find(std::begin(kDownloadCommands), std::end(kDownloadCommands), run.CommandWord()) !=
                          std::end(kDownloadCommands);
    const std::int32_t seconds = download ? TimeOutSetting(u"DownloadTimeOut", kDefaultDownloadTimeOutSeconds)
                                          : TimeOutSetting(u"MailTimeOut", kDefaultMailTimeOutSeconds);
    run.mailDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  }
  return *run.mailDeadline;
}

}  // namespace

bool ConnectSucceeded(const bf::mail::Status& connect) {
  if (connect.kind() == bf::mail::ErrorKind::kCertificate) {
    std::fprintf(stderr, "The mail server was refused: %s.\n", connect.message().c_str());
    std::fflush(stderr);
  }
  return connect.ok();
}

bool LoginImap(bf::mail::ImapClient& imap, const accounts::TServerParams& params) {
  if (imap.Login(U8(params.UserId), bf::mail::Secret(U8(params.Password))).ok() && imap.IsAuthenticated()) return true;
  if (imap.HasCapability("LOGINDISABLED")) ReportEncryptionRequired(params);
  return false;
}

bf::mail::Endpoint EndpointOf(frame::Run& run, const accounts::TServerParams& params) {
  bf::mail::Endpoint endpoint;
  endpoint.host = U8(params.Address);
  endpoint.port = params.PortNumber();
  endpoint.implicitTls = params.UsesImplicitTls();
  endpoint.startTls = params.UsesStartTls();
  endpoint.deadline = MailDeadline(run);
  return endpoint;
}

int ConnectAccount(frame::Run& run, const accounts::TServerParams& params) {
  run.connected = false;
  int stage = kStageNotConnected;
  if (params.Protocol == accounts::kProtocolImap) {
    if (auto* imap = ImapClientOf(run)) {
      stage = ConnectImap(run, *imap, params);
      run.connected = imap->IsConnected();
    }
  } else if (params.Protocol == accounts::kProtocolPop3) {
    if (auto* pop3 = Pop3ClientOf(run)) {
      stage = ConnectPop3(run, *pop3, params);
      run.connected = pop3->IsConnected();
    }
  }
  return stage;
}

}  // namespace ostrel::checking

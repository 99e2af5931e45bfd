#include "engine/actions/server_test.h"

#include <optional>

#include "engine/accounts/account_records.h"
#include "engine/actions/action_support.h"
#include "engine/checking/connect_account.h"
#include "engine/checking/mail_clients.h"

namespace ostrel::actions {

namespace {

using accounts::TServerParams;

constexpr std::u16string_view kStage0 = u"Testing...(0%)";
constexpr std::u16string_view kStage20 = u"Testing...(20%)";
constexpr std::u16string_view kStage40 = u"Testing...(40%)";
constexpr std::u16string_view kStage80 = u"Testing...(80%)";

// How far the test came, for the verdict when it breaks off.
enum TestStep { kStepStart = 0, kStepTrying = 1, kStepConnected = 2, kStepLoggedIn = 4, kStepSelected = 7 };

struct ServerTest {
  run::Run& run;
  std::u16string_view account;
  TServerParams params;
  int step = kStepStart;
  // Set before any connection attempt, so BrokenOff has a defined value to compare even if
  // ConnectAccount throws.
  int stage = checking::kStageNotConnected;

  // TestServer compares the verdict with this text to recognise success, so a passing test has to
  // return exactly this string.
  std::u16string Successful() const { return u"Test completed successfully to " + std::u16string(account) + u"."; }
  std::u16string NoConnection() const {
    return u"Unable to connect to " + std::u16string(account) + u", check SSL settings.";
  }
  std::u16string LoginRefused() const {
    return u"Incorrect user name or password to " + std::u16string(account) + u".";
  }
  std::u16string NoSuchMailbox() const {
    return std::u16string(account) + u" account does not have mailbox name " + params.MailboxName + u" .";
  }

  std::u16string TestImap() {
    WriteTransfer(u"TestStage", kStage20);
    step = kStepTrying;
    stage = checking::ConnectAccount(run, params);
    // The connection step drops a session whose login or SELECT was refused; the stage it
    // reached still tells which of the two it was.
    if (!run.connected && stage != checking::kStageConnected && stage != checking::kStageLoggedIn)
      return NoConnection();
    step = kStepConnected;
    WriteTransfer(u"TestStage", kStage40);
    // Only a selected mailbox lets the test go on. Of the other outcomes, a completed login blames
    // the mailbox, and what remains is taken as a refused login.
    if (stage == checking::kStageSelected) {
      step = kStepLoggedIn;
      WriteTransfer(u"TestStage", kStage80);
      bf::mail::ImapClient* imap = checking::ImapClientOf(run);
      if (!imap || !imap->Select(params.MailboxName).ok()) return NoSuchMailbox();
      step = kStepSelected;
      (void)EndSession(run, params);
      return Successful();
    }
    if (stage == checking::kStageLoggedIn) return u"Mailbox for " + std::u16string(account) + u" not found.";
    return LoginRefused();
  }

  // nullopt: the server stopped answering mid-test.
  std::optional<std::u16string> TestPop3() {
    WriteTransfer(u"TestStage", kStage20);
    step = kStepTrying;
    stage = checking::ConnectAccount(run, params);
    if (!run.connected) return NoConnection();
    // Without a login, step stays at kStepTrying, and BrokenOff uses stage to tell the cases
    // apart.
    if (stage == checking::kStageLoggedIn) step = kStepLoggedIn;
    WriteTransfer(u"TestStage", kStage80);
    bf::mail::Pop3Client* pop3 = checking::Pop3ClientOf(run);
    if (!pop3 || !pop3->Stat().ok()) return std::nullopt;
    (void)EndSession(run, params);
    return Successful();
  }

  // The verdict for a test that broke off at the step reached.
  std::u16string BrokenOff(bool imapPath) {
    const std::u16string name(account);
    // A POP3 test that connected without logging in arrives with kStepTrying. Raising the step
    // turns "Mail server not found" into the refused-login text.
    if (!imapPath && stage == checking::kStageConnected) step = kStepConnected;
    // For example, an exception during the IMAP4 SELECT arrives with kStepLoggedIn and yields the
    // missing-mailbox text, while one after it arrives with kStepSelected and takes the default.
    switch (step) {
      case kStepStart: return u"Account " + name + u" settings are not valid.";
      case kStepTrying: return u"Mail server not found, verify address and port.";
      case kStepConnected:
        return imapPath ? u"Unexpected protocol function, state connected." : LoginRefused();
      case kStepLoggedIn: return imapPath ? NoSuchMailbox() : u"Unexpected protocol function, state Authenticated.";
      default: return u"Unexpected protocol function, state MailboxSelected.";
    }
  }
};

void CloseClients(run::Run& run) {
  if (run.imap && run.imap->IsConnected()) run.imap->Disconnect();
  if (run.pop3 && run.pop3->IsConnected()) run.pop3->Disconnect();
}

}  // namespace

void TestServer(run::Run& run, std::u16string_view name) {
  WriteTransfer(u"TestOutput", u"");
  WriteTransfer(u"TestFlag", u"");
  WriteTransfer(u"TestStage", kStage0);
  ServerTest test{run, name, accounts::ReadAccount(name)};
  if (!accounts::AccountExists(name)) TellNoSuchAccount(run, name);
  const bool imapPath = test.params.Protocol == accounts::kProtocolImap;
  std::optional<std::u16string> verdict;
  try {
    verdict = imapPath ? test.TestImap() : test.TestPop3();
  } catch (...) {
    verdict.reset();
  }
  if (verdict) {
    WriteTransfer(u"TestOutput", *verdict);
  } else {
    WriteTransfer(u"TestOutput", u"Test to " + std::u16string(name) + u" failed.");
    WriteTransfer(u"TestOutput", test.BrokenOff(imapPath));
    CloseClients(run);
  }
  if (!verdict || *verdict != test.Successful()) checking::ReportIfOutOfTime(run);
  WriteTransfer(u"TestFlag", u"1");
  run.EndRun();
}

}  // namespace ostrel::actions

#include "engine/checking/check_account.h"

#include <algorithm>

#include "engine/accounts/account_records.h"
#include "engine/accounts/number_text.h"
#include "engine/checking/account_status.h"
#include "engine/checking/connect_account.h"
#include "engine/checking/mailbox_scan.h"
#include "engine/run/standard_error.h"
#include "engine/store/engine_store.h"

namespace ostrel::checking {

namespace {

using accounts::kServerList;

struct StageError {
  int stage;
  std::int32_t code;
  std::u16string_view message;
};
// What a connection step that ended unconnected means to the user.
constexpr StageError kStageErrors[] = {
    {kStageNotConnected, 1, u"Account settings are not valid."},
    {kStageConnected, 2, u"Wrong Username or Password."},
    {kStageLoggedIn, 3, u"Mailbox not found."},
    {kStageSelected, 99, u"Unexpected error."},
};

void RecordStageError(std::u16string_view account, int stage) {
  for (const auto& error : kStageErrors)
    if (error.stage == stage) RecordCheckError(account, error.message, error.code);
}

void CheckConnectedAccount(run::Run& run, std::u16string_view account, ConnectionAhead* ahead) {
  const accounts::TServerParams params = accounts::ReadAccount(account);
  const int stage = ConnectAccount(run, params, ahead);
  if (!run.connected) {
    RecordStageError(account, stage);
    ReportIfOutOfTime(run);
    return;
  }
  // The account is idle again, without errors, in the transaction that stores the results.
  const auto markIdle = [&] {
    store::WriteInteger(u"Status", kStatusIdle, kServerList, account);
    store::WriteInteger(u"PermanentError", 0, kServerList, account);
    store::WriteInteger(u"ErrorCount", 0, kServerList, account);
    ReleaseHolder(kCheckHolder, kServerList, account);
  };
  if (const bf::Status scanned = ScanMailbox(run, account, params, markIdle); scanned) {
    run.retrieved = true;
  } else {
    RecordCheckError(account, u"Mail retrieval error.", 4);
    run::TellOnStandardError(run::ReasonSentence("The mailbox scan failed: ", scanned.message()));
  }
  if (!run.retrieved) ReportIfOutOfTime(run);
}

}  // namespace

void CheckAccount(run::Run& run, std::u16string_view account, ConnectionAhead* ahead) {
  run.connected = false;
  run.retrieved = false;
  try {
    CheckConnectedAccount(run, account, ahead);
  } catch (...) {
    try {
      RecordCheckError(account, u"Mail retrieval exception.", 99);
    } catch (...) {
      // Out of memory even for the error text: the status stays "being checked" and the
      // queue's final step turns it into an error.
    }
    run.ReleaseMailClients();
  }
}

void RecordCheckError(std::u16string_view account, std::u16string_view message, std::int32_t code,
                      std::int32_t severity) {
  store::Atomically([&] {
    if (!accounts::AccountExists(account)) return;
    std::u16string info = accounts::DecimalText(severity);
    info += u'_';
    info += accounts::DecimalText(code);
    info += u'_';
    info += message;
    store::WriteInteger(u"Status", kStatusFailed, kServerList, account);
    ReleaseHolder(kCheckHolder, kServerList, account);
    store::WriteString(u"StatusInfo", info, kServerList, account);
    const std::int32_t errors =
        std::min(store::ReadInteger(u"ErrorCount", kServerList, account), kMaxErrorCount - 1) + 1;
    store::WriteInteger(u"ErrorCount", errors, kServerList, account);
    store::WriteInteger(u"PermanentError", errors >= 2 ? 1 : 0, kServerList, account);
  });
}

}  // namespace ostrel::checking

// The checking commands (QUEUE itself lives with the queue). None replies on standard output: results are in the store and in
// bfdatacache.dat.
#include "engine/checking/checking_commands.h"

#include "engine/accounts/account_records.h"
#include "engine/checking/check_queue.h"
#include "engine/checking/mailbox_record.h"
#include "engine/run/standard_error.h"
#include "engine/store/engine_store.h"

namespace ostrel::checking {

namespace {

// Operands 2 to the last.
std::vector<std::u16string> OperandsFromSecond(const run::Run& run) {
  std::vector<std::u16string> operands;
  for (int position = 2; position < run.ArgumentCount(); ++position) operands.push_back(run.CommandArgument(position));
  return operands;
}

}  // namespace

void RunAddQueue(run::Run& run) { AddToQueue(OperandsFromSecond(run)); }

void RunInstantCheck(run::Run& run) { InstantCheck(run, run.CommandArgument(2)); }

void RunResetNewItemCount(run::Run& run) {
  const std::u16string account = accounts::AccountByIdentifier(run.CommandArgument(2));
  if (!account.empty()) store::WriteInteger(u"NewItemsCount", 0, accounts::kServerList, account);
}

void RunGetMailboxData(run::Run& run) {
  // A failed write keeps the previous file; only standard error can tell the caller so.
  if (const bf::Status written = WriteMailboxData(OperandsFromSecond(run)); !written)
    run::TellOnStandardError(run::ReasonSentence("GETMAILBOXDATA wrote nothing: ", written.message()));
}

}  // namespace ostrel::checking

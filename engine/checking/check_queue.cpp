#include "engine/checking/check_queue.h"

#include <cstdio>
#include <ctime>

#include "engine/accounts/account_records.h"
#include "engine/checking/account_status.h"
#include "engine/checking/check_account.h"
#include "engine/checking/connection_ahead.h"
#include "engine/checking/checking_commands.h"
#include "engine/store/engine_store.h"
#include "platform/os/process_identity.h"
#include "platform/text/utf.h"

namespace ostrel::checking {

namespace {

using accounts::kServerList;

constexpr std::u16string_view kQueue = u"Queue";
constexpr std::u16string_view kSettings = u"Settings";
constexpr double kMinutesPerDay = 1440.0;

// More than Timeout minutes since the given moment.
bool IsStale(store::DateTime since) {
  return (store::Now() - since) * kMinutesPerDay > store::ReadInteger(u"Timeout", kSettings);
}

// A mark whose engine ran on this machine and runs no longer is stale at once: a killed
// engine must not hold the queue for Timeout minutes. Marks of other machines, or without a
// holder, wait for the Timeout rule.
bool HolderGone(std::u16string_view holderValue, std::u16string_view key1, std::u16string_view key2 = {}) {
  if (!store::ValueExists(holderValue, key1, key2)) return false;
  const std::string holder = bf::text::U8(store::ReadString(holderValue, key1, key2));
  return bf::os::ProcessLiveness(holder) == bf::os::Liveness::kGone;
}

// An engine that cannot name itself records an empty holder, which leaves its mark to the
// Timeout rule.
void RecordHolder(std::u16string_view holderValue, std::u16string_view key1, std::u16string_view key2 = {}) {
  const bf::Result<std::string> identity = bf::os::OwnProcessIdentity();
  store::WriteString(holderValue, identity ? bf::text::U16(*identity) : std::u16string(), key1, key2);
}

bool ShouldRunQueue() {
  if (store::ReadInteger(u"BuildingQueue", kSettings) == 1) return false;
  if (store::ReadInteger(u"CurrentlyRetrieving", kSettings) == 0) return true;
  if (HolderGone(kQueueHolder, kSettings)) return true;
  return IsStale(store::ReadFloat(u"LastRun", kSettings));
}

// The moment in the form "hours:minutes:seconds day.month.year"; nothing reads it back.
std::u16string TimeStampText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "%H:%M:%S %d.%m.%Y", &local);
  return bf::text::U16(text);
}

void WriteEntry(std::u16string_view name, std::int32_t number) {
  store::WriteString(u"Id", name, kQueue, name);
  store::WriteInteger(u"QueuePosition", number, kQueue, name);
}

bool SameAccountName(std::u16string_view a, std::u16string_view b) {
  return bf::text::ToUpper(a) == bf::text::ToUpper(b);
}

void MarkBusy(std::u16string_view account, std::int32_t status) {
  store::WriteInteger(u"Status", status, kServerList, account);
  store::WriteString(u"StatusInfo", u"", kServerList, account);
  if (status == kStatusChecking) RecordHolder(kCheckHolder, kServerList, account);
  else ReleaseHolder(kCheckHolder, kServerList, account);
}

void ReleaseQueueMark() {
  store::WriteInteger(u"CurrentlyRetrieving", 0, kSettings);
  ReleaseHolder(kQueueHolder, kSettings);
}

// One account into the queue; the caller holds the transaction and the BuildingQueue mark.
void EnqueueAccount(std::u16string_view account, bool markQueued) {
  const auto entries = store::ListSubKeys(kQueue);
  std::int32_t status = store::ReadInteger(u"Status", kServerList, account);
  if (status == kStatusChecking && (HolderGone(kCheckHolder, kServerList, account) ||
                                    IsStale(store::ReadFloat(u"LastUpdate", kServerList, account))))
    status = kStatusIdle;
  if (status == kStatusChecking) return;
  for (const auto& entry : entries)
    if (SameAccountName(store::ReadString(u"Service", kQueue, entry), account)) return;
  const std::int32_t number =
      entries.empty() ? 0 : store::ReadInteger(u"QueuePosition", kQueue, entries.back()) + 1;
  const std::u16string name = QueueEntryName(number);
  store::WriteString(u"Service", account, kQueue, name);
  WriteEntry(name, number);
  store::WriteString(u"TimeStamp", TimeStampText(), kQueue, name);
  if (markQueued) MarkBusy(account, kStatusQueued);
}

template <class Work>
void BuildQueue(Work work) {
  store::Atomically([&] {
    store::WriteInteger(u"BuildingQueue", 1, kSettings);
    work();
    store::WriteInteger(u"BuildingQueue", 0, kSettings);
  });
}

// Entries listed after position first move one number down, from the number first on.
void RenumberFrom(const std::vector<std::u16string>& entries, std::size_t first) {
  for (std::size_t position = first + 1; position < entries.size(); ++position) {
    const auto number = static_cast<std::int32_t>(position - 1);
    const std::u16string target = QueueEntryName(number);
    if (store::ValueExists(u"Service", kQueue, entries[position])) store::MoveKey(entries[position], target, kQueue);
    if (store::ValueExists(u"Service", kQueue, target)) WriteEntry(target, number);
  }
}

// The head entry taken off the queue under the busy test; the account to check, if any.
struct TakenHead {
  bool ran = false;           // the busy marks allowed this run
  std::u16string headId;      // empty: no queue, or a headless entry
  std::u16string account;
  bool accountExists = false;
};

// The Id of the head entry of these queue entries and the account it names; both empty when
// there is no head.
struct QueueHead {
  std::u16string id, account;
};

QueueHead HeadOf(const std::vector<std::u16string>& entries) {
  QueueHead head;
  if (!entries.empty()) head.id = store::ReadString(u"Id", kQueue, entries.front());
  if (!head.id.empty()) head.account = store::ReadString(u"Service", kQueue, head.id);
  return head;
}

// The account of the head entry as the queue stands; empty when there is none.
std::u16string HeadAccount() {
  std::u16string account;
  store::Reading([&] {
    if (ShouldRunQueue()) account = HeadOf(store::ListSubKeys(kQueue)).account;
  });
  return account;
}

TakenHead TakeHead() {
  TakenHead head;
  const bool committed = store::Atomically([&] {
    if (!ShouldRunQueue()) return;
    head.ran = true;
    const auto entries = store::ListSubKeys(kQueue);
    const QueueHead queueHead = HeadOf(entries);
    head.headId = queueHead.id;
    if (!head.headId.empty()) {
      head.account = queueHead.account;
      head.accountExists = accounts::AccountExists(head.account);
      if (!head.accountExists) {
        // A queue entry whose account is gone is dropped on its turn, without renumbering.
        store::DeleteKey(kQueue, entries.front());
        return;
      }
      (void)store::ReadString(u"TimeStamp", kQueue, head.headId);
      store::WriteInteger(u"CurrentlyRetrieving", 1, kSettings);
      RecordHolder(kQueueHolder, kSettings);
      MarkBusy(head.account, kStatusChecking);
      store::WriteFloat(u"LastRun", store::Now(), kSettings);
    }
    if (!entries.empty()) {
      store::DeleteKey(kQueue, entries.front());
      RenumberFrom(entries, 0);
    }
  });
  // A claim the store did not keep claims nothing: no busy mark guards the account, and the
  // entry is still at the head of the queue for the next run.
  if (!committed) return {};
  return head;
}

// A check that left the account neither idle nor failed becomes an error, and a failed account
// goes back to the end of the queue.
void FinishQueuedCheck(std::u16string_view account) {
  const std::int32_t status = store::ReadInteger(u"Status", kServerList, account);
  if (status != kStatusIdle && status != kStatusFailed) {
    ReleaseQueueMark();
    RecordCheckError(account, u"Unknown error.", 99);
  }
  if (store::ReadInteger(u"Status", kServerList, account) == kStatusFailed) AddToQueue(account);
}

}  // namespace

std::u16string QueueEntryName(std::int32_t number) {
  char text[24];
  std::snprintf(text, sizeof text, "%012d", number);
  return bf::text::U16(text);
}

void AddToQueue(const std::vector<std::u16string>& identifiers) {
  BuildQueue([&] {
    for (const auto& identifier : identifiers) {
      const std::u16string account = accounts::AccountByIdentifier(identifier);
      if (!account.empty()) EnqueueAccount(account, true);
    }
  });
}

void AddToQueue(std::u16string_view account) {
  BuildQueue([&] { EnqueueAccount(account, false); });
}

void RunQueue(run::Run& run) {
  TakenHead head;
  try {
    // Most runs take the account that is at the head now; should another engine take it first,
    // the connection opened ahead goes unused.
    ConnectionAhead ahead(run, HeadAccount());
    head = TakeHead();
    if (head.accountExists) {
      CheckAccount(run, head.account, &ahead);
      ReleaseQueueMark();
    }
  } catch (...) {
    // Turned into a recorded error by the final step below.
  }
  if (head.ran && !head.headId.empty()) FinishQueuedCheck(head.account);
}

void InstantCheck(run::Run& run, std::u16string_view identifier) {
  const std::u16string account = accounts::AccountByIdentifier(identifier);
  if (account.empty()) return;
  try {
    ConnectionAhead ahead(run, account);
    bool claimed = false;
    const bool committed = store::Atomically([&] {
      if (store::ReadInteger(u"Status", kServerList, account) == kStatusChecking) return;
      RemoveFromQueue(account);
      MarkBusy(account, kStatusChecking);
      claimed = true;
    });
    if (claimed && committed) CheckAccount(run, account, &ahead);
  } catch (...) {
    // An instant check has no one to tell; the account's status shows what happened.
  }
}

void RemoveFromQueue(std::u16string_view account) {
  store::Atomically([&] {
    auto entries = store::ListSubKeys(kQueue);
    for (std::size_t position = 0; position < entries.size(); ++position) {
      if (!store::ValueExists(u"Service", kQueue, entries[position])) continue;
      if (!SameAccountName(store::ReadString(u"Service", kQueue, entries[position]), account)) continue;
      store::DeleteKey(kQueue, entries[position]);
      for (std::size_t later = position + 1; later < entries.size(); ++later) {
        const auto number = static_cast<std::int32_t>(later - 1);
        const std::u16string target = QueueEntryName(number);
        store::MoveKey(entries[later], target, kQueue);
        WriteEntry(target, number);
      }
      entries = store::ListSubKeys(kQueue);
    }
  });
}

}  // namespace ostrel::checking

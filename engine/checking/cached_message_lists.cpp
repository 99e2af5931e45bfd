#include "engine/checking/cached_message_lists.h"

#include "engine/accounts/account_records.h"
#include "engine/checking/uid_validity.h"
#include "engine/store/engine_store.h"
#include "engine/store/scramble.h"

namespace ostrel::checking {

using accounts::kServerList;

namespace {

bool IsParallel(const CachedListName& name) { return name.list != &CachedMessageLists::fullUidList; }

}  // namespace

CachedMessageLists ReadCachedLists(std::u16string_view account, FullUidListUse full) {
  CachedMessageLists lists;
  store::Reading([&] {
    std::vector<std::u16string> texts;
    for (const auto& name : kCachedListNames) {
      if (!IsParallel(name) && full == FullUidListUse::kLeftOut) continue;
      std::u16string text = store::ReadString(name.value, kServerList, account);
      lists.*name.list = store::SplitList(text);
      if (IsParallel(name)) texts.push_back(std::move(text));
    }
    lists.fingerprint = ListsFingerprint(std::vector<std::u16string_view>(texts.begin(), texts.end()));
    lists.uidValidity = store::ReadString(kUidValidityValue, kServerList, account);
    lists.sync = ParseMailboxSync(store::ReadString(kMailboxSyncValue, kServerList, account));
  });
  return lists;
}

bool WriteCachedLists(std::u16string_view account, const CachedMessageLists& lists,
                      const std::string* fullUidListText) {
  bool written = false;
  // One transaction: a reader sees the lists of one scan, never a mix, and an account removed
  // by another process meanwhile gets nothing written back.
  const bool committed = store::Atomically([&] {
    if (!accounts::AccountExists(account)) return;
    std::vector<std::u16string> texts;
    for (const auto& name : kCachedListNames) {
      if (IsParallel(name)) {
        texts.push_back(store::JoinList(lists.*name.list));
        store::WriteString(name.value, texts.back(), kServerList, account);
      } else if (fullUidListText) {
        store::WriteAsciiString(name.value, *fullUidListText, kServerList, account);
      }
    }
    if (lists.uidValidity) {
      store::WriteString(kUidValidityValue, *lists.uidValidity, kServerList, account);
      std::u16string syncText;
      if (lists.sync) {
        MailboxSync sync = *lists.sync;
        sync.listsFingerprint = ListsFingerprint(std::vector<std::u16string_view>(texts.begin(), texts.end()));
        syncText = MailboxSyncText(sync);
      }
      store::WriteString(kMailboxSyncValue, syncText, kServerList, account);
    }
    written = true;
  });
  return committed && written;
}

const std::u16string& EntryAt(const std::vector<std::u16string>& list, std::size_t index) {
  // Static, so the reference returned for an index past the end stays valid after the call.
  static const std::u16string kEmpty;
  return index < list.size() ? list[index] : kEmpty;
}

}  // namespace ostrel::checking

#include "engine/checking/cached_message_lists.h"

#include "engine/accounts/account_records.h"
#include "engine/checking/uid_validity.h"
#include "engine/store/engine_store.h"
#include "engine/store/scramble.h"

namespace ostrel::checking {

using accounts::kServerList;

CachedMessageLists ReadCachedLists(std::u16string_view account, FullUidListUse full) {
  CachedMessageLists lists;
  store::Reading([&] {
    for (const auto& name : kCachedListNames) {
      if (name.list == &CachedMessageLists::fullUidList && full == FullUidListUse::kLeftOut) continue;
      lists.*name.list = store::SplitList(store::ReadString(name.value, kServerList, account));
    }
    lists.uidValidity = store::ReadString(kUidValidityValue, kServerList, account);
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
    for (const auto& name : kCachedListNames) {
      if (name.list != &CachedMessageLists::fullUidList)
        store::WriteString(name.value, store::JoinList(lists.*name.list), kServerList, account);
      else if (fullUidListText)
        store::WriteAsciiString(name.value, *fullUidListText, kServerList, account);
    }
    if (lists.uidValidity) store::WriteString(kUidValidityValue, *lists.uidValidity, kServerList, account);
    written = true;
  });
  return committed && written;
}

const std::u16string& EntryAt(const std::vector<std::u16string>& list, std::size_t index) {
  static const std::u16string kEmpty;
  return index < list.size() ? list[index] : kEmpty;
}

}  // namespace ostrel::checking

/*
 * Applies a flag change or deletion to the message lists stored for one account, so they need no
 * new scan. The stored lists are split into memory, the UID is turned into a slot, and the edit
 * works on that slot alone. The resulting ListEdit tells the storing step which values to write
 * back. Slot n means the same message in each parallel list, so a deletion has to touch them all.
 */
#include "engine/actions/cached_message_edit.h"

#include <algorithm>

#include "engine/accounts/account_records.h"
#include "engine/actions/message_lookup.h"
#include "engine/store/engine_store.h"
#include "engine/store/scramble.h"
#include "platform/text/utf.h"

namespace ostrel::actions {

namespace {

using accounts::kServerList;
using checking::CachedMessageLists;

constexpr std::u16string_view kRead = u"Read";
constexpr std::u16string_view kUnread = u"Unread";
constexpr std::u16string_view kFullUidList = u"FullUidList";

// FullUidList is not indexed by message slot, so edits here neither load, cut nor rewrite it.
bool IsParallel(const checking::CachedListName& name) { return name.value != kFullUidList; }

ListEdit SetReadState(CachedMessageLists& lists, std::size_t slot, std::u16string_view state, std::int32_t unreadCount) {
  ListEdit edit{.unreadCount = unreadCount};
  // A repeated command stops here, so one message is not counted twice.
  if (slot >= lists.isRead.size() || lists.isRead[slot] == state) return edit;
  lists.isRead[slot] = std::u16string(state);
  edit.readStateChanged = true;
  // With 3 unread, marking a read message unread gives 4; the count never drops below 0.
  edit.unreadCount = state == kUnread ? unreadCount + 1 : std::max(unreadCount - 1, 0);
  return edit;
}

ListEdit RemoveSlot(CachedMessageLists& lists, std::size_t slot, std::int32_t unreadCount) {
  ListEdit edit{.slotRemoved = true, .unreadCount = unreadCount};
  // Must look at the state before the loop erases it: deleting an unread message takes 3 to 2, a
  // read one leaves 3.
  if (slot < lists.isRead.size() && lists.isRead[slot] == kUnread) edit.unreadCount = std::max(unreadCount - 1, 0);
  for (const auto& name : checking::kCachedListNames) {
    if (!IsParallel(name)) continue;
    auto& list = lists.*name.list;
    // A list too short to hold the slot is left as it is.
    if (slot < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(slot));
  }
  return edit;
}

}  // namespace

// Drops at most one empty item, so a, b, empty becomes a, b; empty items further forward keep
// their slots.
std::vector<std::u16string> WithoutFinalItem(std::vector<std::u16string> items) {
  if (!items.empty() && items.back().empty()) items.pop_back();
  return items;
}

ListEdit EditMessageLists(CachedMessageLists& lists, int index, CacheAction action, std::int32_t unreadCount) {
  // Must precede the cast: -1 would become a huge slot, and RemoveSlot would still report a
  // removal.
  if (index < 0) return ListEdit{.unreadCount = unreadCount};
  const auto slot = static_cast<std::size_t>(index);
  switch (action) {
    case CacheAction::kSetRead: return SetReadState(lists, slot, kRead, unreadCount);
    case CacheAction::kSetUnread: return SetReadState(lists, slot, kUnread, unreadCount);
    case CacheAction::kDelete: return RemoveSlot(lists, slot, unreadCount);
  }
  return ListEdit{.unreadCount = unreadCount};
}

void EditCachedMessage(std::u16string_view account, std::u16string_view uid, std::u16string_view protocol,
                       CacheAction action) {
  // One transaction: a scan finishing in another process meanwhile either comes wholly before
  // this edit or wholly after it, never between the lists.
  store::Atomically([&] {
    if (!accounts::AccountExists(account)) return;
    CachedMessageLists lists;
    for (const auto& name : checking::kCachedListNames)
      if (IsParallel(name))
        lists.*name.list = WithoutFinalItem(store::SplitList(store::ReadString(name.value, kServerList, account)));
    // Searched in the lists just read, within the same transaction, so the index fits what is
    // edited and written.
    const int index = FindUidIndex(lists.uid, uid, protocol);
    if (index < 0) return;
    const std::int32_t unreadBefore = store::ReadInteger(u"UnreadCount", kServerList, account);
    const ListEdit edit = EditMessageLists(lists, index, action, unreadBefore);
    if (edit.unreadCount != unreadBefore) store::WriteInteger(u"UnreadCount", edit.unreadCount, kServerList, account);
    if (edit.readStateChanged) store::WriteString(u"MailIsRead", store::JoinList(lists.isRead), kServerList, account);
    if (!edit.slotRemoved) return;
    // Every parallel list is written back together, isRead included, to keep slots aligned.
    for (const auto& name : checking::kCachedListNames)
      if (IsParallel(name)) store::WriteString(name.value, store::JoinList(lists.*name.list), kServerList, account);
  });
}

std::optional<CacheAction> CacheActionNamed(std::u16string_view name) {
  const std::u16string lower = bf::text::ToLower(name);
  if (lower == u"setread") return CacheAction::kSetRead;
  if (lower == u"setunread") return CacheAction::kSetUnread;
  if (lower == u"delete") return CacheAction::kDelete;
  return std::nullopt;
}

void EditCachedMessage(std::u16string_view account, std::u16string_view uid, std::u16string_view protocol,
                       std::u16string_view action) {
  // Letter case is ignored; an unknown action changes nothing.
  if (const auto named = CacheActionNamed(action)) EditCachedMessage(account, uid, protocol, *named);
}

}  // namespace ostrel::actions

#pragma once
// Keeps the stored per-message lists in step with what a message command did on the server, so
// that the next mailbox data file shows the change without waiting for a scan.
//
// Entry i of the eleven parallel lists (all but FullUidList) belongs to one message; an edit
// either rewrites one MailIsRead entry or removes slot i from all eleven, never one list alone.
// FullUidList, TotalCount and NewItemsCount are left to the next scan.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/checking/cached_message_lists.h"

namespace ostrel::actions {

enum class CacheAction { kSetRead, kSetUnread, kDelete };

struct ListEdit {
  bool readStateChanged = false;  // MailIsRead must be written back
  bool slotRemoved = false;       // all eleven parallel lists must be written back
  std::int32_t unreadCount = 0;   // UnreadCount after the edit
};

// The edit on lists held without their final empty items. index is the message's slot (-1:
// not recorded, nothing changes). UnreadCount never drops below 0.
ListEdit EditMessageLists(checking::CachedMessageLists& lists, int index, CacheAction action,
                          std::int32_t unreadCount);

// A list as SplitList gives it, without the empty item a JoinList text ends with. Only an empty
// last item goes: a list some other writer left without the trailing separator keeps its data.
std::vector<std::u16string> WithoutFinalItem(std::vector<std::u16string> items);

// Reads, edits and writes back the account's lists and UnreadCount in one transaction, and only
// while the account exists. The message is found with FindUidIndex.
void EditCachedMessage(std::u16string_view account, std::u16string_view uid, std::u16string_view protocol,
                       CacheAction action);
// The same with the action named "setread", "setunread" or "delete" in any letter case; any other
// name changes nothing.
void EditCachedMessage(std::u16string_view account, std::u16string_view uid, std::u16string_view protocol,
                       std::u16string_view action);
std::optional<CacheAction> CacheActionNamed(std::u16string_view name);

}  // namespace ostrel::actions

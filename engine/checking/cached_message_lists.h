#pragma once
// The per-message lists a scan leaves in the account key: twelve JoinList texts. Entry i of every
// list but FullUidList belongs to the same message, i = 0 being the newest one recorded.
// FullUidList holds every UID of the mailbox (IMAP4 newest first, POP3 in UIDL order).
//
// Read with SplitList, so each list that holds anything ends with one empty item; readers that
// count slots (the data file, the message commands) rely on it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/checking/mailbox_sync.h"

namespace ostrel::checking {

struct CachedMessageLists {
  std::vector<std::u16string> uid;             // Uid: IMAP4 UID, or the POP3 unique-id line "n id"
  std::vector<std::u16string> md5;             // MD5: MessageDigest of the Uid entry
  std::vector<std::u16string> senders;         // MailSenders
  std::vector<std::u16string> receivers;       // MailReceivers
  std::vector<std::u16string> cc;              // MailCC
  std::vector<std::u16string> size;            // MailSize, decimal bytes
  std::vector<std::u16string> date;            // MailDate, "d.m.yyyy HH:MM"
  std::vector<std::u16string> subject;         // MailSubject
  std::vector<std::u16string> isRead;          // MailIsRead: "Read" or "Unread"
  std::vector<std::u16string> priority;        // MailPriority: "Highest" ... "Lowest"
  std::vector<std::u16string> hasAttachments;  // MailHasAttachments: "Attachment" or ""
  std::vector<std::u16string> fullUidList;     // FullUidList
  // Values of their own that describe the mailbox the lists were made from (IMAP4 only): read
  // as stored (empty when missing), written with the lists when set.
  std::optional<std::u16string> uidValidity;   // UidValidity, see uid_validity.h
  // MailboxSync, see mailbox_sync.h: read as stored (nothing when missing or void). Written,
  // together with UidValidity, whenever that is set: as this state with the fingerprint of the
  // lists written, or empty when there is none.
  std::optional<MailboxSync> sync;
  // Of the lists as read (all but FullUidList), to tell whether they are what sync was written
  // with.
  std::uint64_t fingerprint = 0;
};

// The value name of each list, in the order scans write them.
struct CachedListName {
  std::u16string_view value;
  std::vector<std::u16string> CachedMessageLists::*list;
};
inline constexpr CachedListName kCachedListNames[] = {
    {u"Uid", &CachedMessageLists::uid},
    {u"MD5", &CachedMessageLists::md5},
    {u"MailSenders", &CachedMessageLists::senders},
    {u"MailReceivers", &CachedMessageLists::receivers},
    {u"MailCC", &CachedMessageLists::cc},
    {u"MailSize", &CachedMessageLists::size},
    {u"MailDate", &CachedMessageLists::date},
    {u"MailSubject", &CachedMessageLists::subject},
    {u"MailIsRead", &CachedMessageLists::isRead},
    {u"MailPriority", &CachedMessageLists::priority},
    {u"MailHasAttachments", &CachedMessageLists::hasAttachments},
    {u"FullUidList", &CachedMessageLists::fullUidList},
};

// The lists read in one read transaction and split. FullUidList, as long as the mailbox, is
// split only when asked for; otherwise fullUidList stays empty.
enum class FullUidListUse { kSplit, kLeftOut };
CachedMessageLists ReadCachedLists(std::u16string_view account, FullUidListUse full = FullUidListUse::kSplit);
// Writes all twelve lists in one transaction, and only while the account exists; false when it
// does not (nothing is written then). FullUidList is fullUidListText, a JoinList text that is
// ASCII, given one byte per unit; without it FullUidList is left as it is (lists.fullUidList is
// never looked at). A list whose text did not change keeps its stored value.
bool WriteCachedLists(std::u16string_view account, const CachedMessageLists& lists,
                      const std::string* fullUidListText);

// Entry index of a list, or the empty text beyond its end.
const std::u16string& EntryAt(const std::vector<std::u16string>& list, std::size_t index);

}  // namespace ostrel::checking

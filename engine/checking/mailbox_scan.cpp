#include "engine/checking/mailbox_scan.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/accounts/number_text.h"
#include "engine/checking/cached_message_lists.h"
#include "engine/checking/mail_clients.h"
#include "engine/checking/message_digest.h"
#include "engine/checking/mailbox_sync.h"
#include "engine/checking/message_fields.h"
#include "engine/checking/uid_matching.h"
#include "engine/checking/uid_validity.h"
#include "engine/store/engine_store.h"
#include "engine/store/scramble.h"
#include "platform/text/utf.h"

namespace ostrel::checking {

namespace {

using accounts::DecimalText;
using accounts::kServerList;
using accounts::TServerParams;

constexpr std::u16string_view kRead = u"Read";
constexpr std::u16string_view kUnread = u"Unread";

struct ScanTotals {
  std::int32_t unread = 0;
  std::int32_t total = 0;
  std::uint64_t size = 0;
  std::optional<CachedMessageLists> lists;  // none when RetrieveCount asks for no records
  // The current full UID list as JoinList writes it, one byte per unit: UIDs are numbers and
  // unique-id lines printable ASCII (the client checked them), so the text is ASCII throughout.
  std::string fullUidList;
  bool fullUidListStored = false;  // the store holds exactly this list already
  // NewItemsCount when the scan leaves it to be written with the results (a scan that asks
  // the server nothing more after counting them: one commit less).
  std::optional<int> newItems;
};

void AppendAsciiItem(std::string& list, std::string_view item) {
  list += item;
  list += store::AsciiListSeparator;
}

void AppendUidItem(std::string& list, std::uint32_t uid) {
  char digits[10];
  const auto written = std::to_chars(std::begin(digits), std::end(digits), uid);
  AppendAsciiItem(list, std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
}

// Each item of a list built by AppendAsciiItem, in order.
template <class OnItem>
void ForEachAsciiItem(std::string_view list, OnItem onItem) {
  for (std::size_t start = 0; start < list.size();) {
    const std::size_t end = list.find(store::AsciiListSeparator, start);
    onItem(list.substr(start, end - start));
    start = end + store::AsciiListSeparator.size();
  }
}

// Whether the stored full UID list is exactly the current one: the common case, with no new
// mail since the last scan, answered without reading the stored list into memory.
bool FullUidListUnchanged(std::u16string_view account, const std::string& current) {
  return store::StringIs(u"FullUidList", current, kServerList, account);
}

// Read only while the account exists: an account removed during the scan has nothing left to
// compare with. As UTF-8, at half the size of UTF-16: what the scan matches it against is ASCII.
std::string StoredFullUidListAsUtf8(std::u16string_view account) {
  std::string list;
  store::Reading([&] {
    list = accounts::AccountExists(account) ? store::ReadLongStringAsUtf8(u"FullUidList", kServerList, account) : "";
  });
  return list;
}

// The store keeps signed 32-bit numbers; a count or size beyond that shows as the largest one
// rather than as a negative number.
std::int32_t StoredNumber(std::uint64_t value) {
  return static_cast<std::int32_t>(std::min<std::uint64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

template <class Write>
void WriteWhileAccountExists(std::u16string_view account, Write write) {
  store::Atomically([&] {
    if (accounts::AccountExists(account)) write();
  });
}

void WriteInteger(std::u16string_view account, std::u16string_view value, std::int32_t number) {
  WriteWhileAccountExists(account, [&] { store::WriteInteger(value, number, kServerList, account); });
}

// The detail fields of one recorded message, appended to the new lists.
void AppendDetails(CachedMessageLists& lists, const MessageDetails& details) {
  lists.senders.push_back(details.sender);
  lists.receivers.push_back(details.receivers);
  lists.cc.push_back(details.cc);
  lists.size.push_back(details.size);
  lists.date.push_back(details.date);
  lists.subject.push_back(details.subject);
  lists.priority.push_back(details.priority);
  lists.hasAttachments.push_back(details.hasAttachments);
}

// index is over stored.uid.
MessageDetails CachedDetails(const CachedMessageLists& stored, const CachedIndex& index, std::u16string_view uid,
                             UidComparison match) {
  auto cached = [&](const std::vector<std::u16string>& values) { return index.Lookup(values, uid, match); };
  return {cached(stored.senders), cached(stored.receivers), cached(stored.cc),      cached(stored.size),
          cached(stored.date),    cached(stored.subject),   cached(stored.priority), cached(stored.hasAttachments)};
}

// Malformed headers decode as far as the decoder gets; nothing decodable gives empty fields.
MessageDetails DecodedDetails(std::string_view header, std::uint64_t size) {
  bf::mail::MessageHeader fields;
  if (const auto layer = bf::mail::Layer()) {
    auto decoded = (*layer)->DecodeHeaders(header);
    if (decoded) fields = std::move(decoded.value());
  }
  return DetailsOf(fields, size);
}

void AppendRecorded(CachedMessageLists& lists, std::u16string uid, std::u16string_view readState,
                    const MessageDetails& details) {
  lists.md5.push_back(MessageDigest(uid));
  lists.uid.push_back(std::move(uid));
  lists.isRead.emplace_back(readState);
  AppendDetails(lists, details);
}

// The account went while the scan ran: nothing of the scan is stored.
bf::Status AccountRemoved() { return bf::Status(bf::ErrorKind::kLocal, "the account was removed during the check"); }

// An answer that parsed but does not fit the mailbox the server announced.
bf::Status UnfitAnswer(const std::string& what) {
  return bf::Status(bf::ErrorKind::kProtocol, "the IMAP server sent " + what);
}

// What one FETCH of the whole mailbox tells about message number i + 1.
struct ImapSlot {
  std::uint32_t sequence = 0;
  std::uint32_t uid = 0;  // 0: the server sent nothing for this number
  bool seen = false;
  bool deleted = false;
  bool hasFlags = false;
  bool hasSize = false;
  std::uint64_t size = 0;
};

// What a later response about the same message adds to what was known.
void MergeSlot(ImapSlot& known, const ImapSlot& later) {
  if (later.uid != 0) known.uid = later.uid;
  if (later.hasFlags) known.seen = later.seen, known.deleted = later.deleted, known.hasFlags = true;
  if (later.hasSize) known.size = later.size, known.hasSize = true;
}

ImapSlot SlotOf(const bf::mail::FetchedMessage& message) {
  ImapSlot slot{message.sequence, message.uid};
  if (message.hasFlags) slot.seen = message.flags.seen(), slot.deleted = message.flags.deleted(), slot.hasFlags = true;
  if (message.hasSize) slot.size = message.size, slot.hasSize = true;
  return slot;
}

// Consecutive message numbers first, first + 1, ... as FETCH told them.
struct SlotWindow {
  std::uint32_t first = 1;
  std::vector<ImapSlot> slots;
  const ImapSlot& At(std::uint32_t number) const { return slots[number - first]; }
};

// Messages first to last (none when last < first). The answer is taken as it streams in, a few
// bytes per message: a mailbox of 100,000 messages never exists as parsed responses at once.
bf::Result<std::vector<ImapSlot>> FetchImapSlots(bf::mail::ImapClient& imap, std::uint32_t first, std::uint32_t last) {
  std::vector<ImapSlot> slots;
  if (last < first) return slots;
  const bf::mail::Status fetched = imap.FetchEach(
      bf::mail::MessageSet::Numbers(first, last), bf::mail::kFetchUid | bf::mail::kFetchFlags | bf::mail::kFetchSize,
      [&](const bf::mail::FetchedMessage& message) {
        const ImapSlot slot = SlotOf(message);
        if (!slots.empty() && slots.back().sequence == slot.sequence) MergeSlot(slots.back(), slot);
        else slots.push_back(slot);
        return bf::mail::Status();
      });
  if (!fetched) return fetched;
  // Servers answer in message number order, one response per message; a server that splits
  // or reorders its data has it put together here.
  const auto bySequence = [](const ImapSlot& a, const ImapSlot& b) { return a.sequence < b.sequence; };
  if (!std::is_sorted(slots.begin(), slots.end(), bySequence)) {
    std::stable_sort(slots.begin(), slots.end(), bySequence);
    std::vector<ImapSlot> merged;
    for (const ImapSlot& slot : slots) {
      if (merged.empty() || merged.back().sequence != slot.sequence) {
        merged.push_back(slot);
        continue;
      }
      MergeSlot(merged.back(), slot);
    }
    slots = std::move(merged);
  }
  // The numbers are the server's claim (EXISTS): every one asked for must have come, each with
  // its UID, or the lists built from them would not fit together.
  const std::size_t asked = std::size_t{last - first} + 1;
  for (std::size_t i = 0; i < asked; ++i) {
    if (i >= slots.size() || slots[i].sequence != first + i || slots[i].uid == 0)
      return UnfitAnswer("no UID for message " + std::to_string(first + i) + " of the " + std::to_string(last) +
                         " it announced");
  }
  if (slots.size() != asked) return UnfitAnswer("data for messages beyond the " + std::to_string(last) + " it announced");
  return slots;
}

// Message numbers of the newest retrieveCount of count messages, newest first; one flagged
// deleted does not use up a place. Nothing when that reaches below the window.
std::optional<std::vector<std::uint32_t>> NewestRecordable(const SlotWindow& window, std::uint32_t count,
                                                           std::int32_t retrieveCount) {
  std::vector<std::uint32_t> picked;
  std::int64_t number = count;
  std::int64_t bound = std::max<std::int64_t>(number - retrieveCount, 0);
  while (number > bound) {
    if (number < window.first) return std::nullopt;
    if (window.At(static_cast<std::uint32_t>(number)).deleted) bound = std::max<std::int64_t>(bound - 1, 0);
    else picked.push_back(static_cast<std::uint32_t>(number));
    --number;
  }
  return picked;
}

// The raw headers of these messages by UID, in one command.
bf::Result<std::unordered_map<std::uint32_t, std::string>> FetchHeaders(bf::mail::ImapClient& imap,
                                                                        const std::vector<std::uint32_t>& uids) {
  std::unordered_map<std::uint32_t, std::string> headers;
  if (uids.empty()) return headers;
  auto fetched = imap.Fetch(bf::mail::MessageSet::Uids(uids), bf::mail::kFetchHeader);
  if (!fetched) return fetched.status();
  for (auto& message : *fetched) headers[message.uid] = std::move(message.header);
  return headers;
}

// The lists of the picked messages: details of those the recorded lists know from there, the
// others' from their headers, fetched together; the read state always from the fresh flags.
bf::Result<CachedMessageLists> RecordPicked(bf::mail::ImapClient& imap, const SlotWindow& window,
                                            const std::vector<std::uint32_t>& picked,
                                            const CachedMessageLists& recordedLists) {
  // IMAP4 UIDs compare exactly.
  const CachedIndex recorded(recordedLists.uid);
  const auto isRecorded = [&](std::u16string_view uid) {
    return recorded.LastMatch(uid, UidComparison::kExact, recordedLists.uid.size()).has_value();
  };
  std::vector<std::uint32_t> unknownUids;
  for (const std::uint32_t sequence : picked)
    if (!isRecorded(DecimalText(window.At(sequence).uid))) unknownUids.push_back(window.At(sequence).uid);
  auto headers = FetchHeaders(imap, unknownUids);
  if (!headers) return headers.status();

  CachedMessageLists lists;
  for (const std::uint32_t sequence : picked) {
    const ImapSlot& slot = window.At(sequence);
    std::u16string uid = DecimalText(slot.uid);
    const bool known = isRecorded(uid);
    const MessageDetails details = known ? CachedDetails(recordedLists, recorded, uid, UidComparison::kExact)
                                         : DecodedDetails((*headers)[slot.uid], slot.size);
    AppendRecorded(lists, std::move(uid), slot.seen ? kRead : kUnread, details);
  }
  return lists;
}

// The mailbox's state for the next scan; nothing when the server keeps no mod-sequences.
std::optional<MailboxSync> SyncAfter(const bf::mail::MailboxStatus& selected, const SlotWindow& window,
                                     std::uint32_t count, std::uint64_t unread, std::uint64_t size,
                                     std::int32_t retrieveCount) {
  if (selected.highestModSeq == 0) return std::nullopt;
  // Messages that came after the SELECT are in the lists: the next new one is above them, even
  // where the UIDNEXT the SELECT told is lower.
  const std::uint32_t newestUid = count == 0 ? 0 : window.At(count).uid;
  const std::uint32_t uidNext = std::max(selected.uidNext, newestUid == UINT32_MAX ? newestUid : newestUid + 1);
  const auto keptUnread = static_cast<std::uint32_t>(std::min<std::uint64_t>(unread, UINT32_MAX));
  return MailboxSync{uidNext, selected.highestModSeq, count, keptUnread, size, retrieveCount, 0};
}

void WriteNewItemsAndSize(std::u16string_view account, int newItems, std::uint64_t size) {
  WriteWhileAccountExists(account, [&] {
    store::WriteInteger(u"NewItemsCount", newItems, kServerList, account);
    store::WriteInteger(u"MailBoxSize", StoredNumber(size), kServerList, account);
  });
}

// The walk through the whole mailbox: one FETCH of every message's UID, flags and size.
bf::Result<ScanTotals> ScanWholeMailbox(bf::mail::ImapClient& imap, std::u16string_view account,
                                        const TServerParams& params, const CachedMessageLists& recordedLists,
                                        const bf::mail::MailboxStatus& selected, bool sameMailbox) {
  const std::uint32_t count = selected.exists;
  auto fetchedSlots = FetchImapSlots(imap, 1, count);
  if (!fetchedSlots) return fetchedSlots.status();
  const SlotWindow window{1, std::move(*fetchedSlots)};
  const std::vector<ImapSlot>& slots = window.slots;

  // Unread mail is what SEARCH UNSEEN would name, less the messages flagged deleted, which are
  // on their way out; the flags fetched for every message tell both without another command.
  std::uint64_t unread = 0;
  for (const ImapSlot& slot : slots)
    if (!slot.seen && !slot.deleted) ++unread;

  ScanTotals totals;
  totals.fullUidList.reserve(std::size_t{count} * (10 + store::AsciiListSeparator.size()));
  for (std::uint32_t number = count; number >= 1; --number) {
    AppendUidItem(totals.fullUidList, slots[number - 1].uid);
    totals.size += slots[number - 1].size;
  }
  totals.unread = StoredNumber(unread);
  totals.total = StoredNumber(count);
  int newItems = 0;
  totals.fullUidListStored = sameMailbox && FullUidListUnchanged(account, totals.fullUidList);
  if (!sameMailbox) {
    newItems = static_cast<int>(StoredNumber(count));
  } else if (!totals.fullUidListStored) {
    const std::string storedList = StoredFullUidListAsUtf8(account);
    const KnownUids known(store::SplitListViews(std::string_view(storedList)));
    for (const ImapSlot& slot : slots)
      if (!known.Contains(slot.uid)) ++newItems;
  }
  WriteNewItemsAndSize(account, newItems, totals.size);
  if (params.RetrieveCount <= 0) return totals;

  // The window is the whole mailbox: the walk never reaches below it.
  const std::vector<std::uint32_t> picked = NewestRecordable(window, count, params.RetrieveCount).value();
  auto lists = RecordPicked(imap, window, picked, recordedLists);
  if (!lists) return lists.status();
  lists->uidValidity = UidValidityText(selected);
  lists->sync = SyncAfter(selected, window, count, unread, totals.size, params.RetrieveCount);
  totals.lists = std::move(*lists);
  return totals;
}

// The stored state holds for the lists as they are stored, for this RetrieveCount.
bool SyncHolds(const CachedMessageLists& stored, const TServerParams& params, const bf::mail::MailboxStatus& selected) {
  return params.RetrieveCount > 0 && selected.highestModSeq != 0 && stored.sync &&
         stored.sync->retrieveCount == params.RetrieveCount && stored.sync->listsFingerprint == stored.fingerprint;
}

// Nothing changed: no message came or went (UIDNEXT and the count as they were), no flag
// changed (HIGHESTMODSEQ as it was). Every value the walk would write is stored already.
bool MailboxUnchanged(const MailboxSync& sync, const bf::mail::MailboxStatus& selected) {
  return selected.uidNext == sync.uidNext && selected.highestModSeq == sync.highestModSeq &&
         selected.exists == sync.messages;
}

ScanTotals UnchangedTotals(const MailboxSync& sync) {
  ScanTotals totals;
  totals.newItems = 0;
  totals.unread = StoredNumber(sync.unread);
  totals.total = StoredNumber(sync.messages);
  totals.size = sync.size;
  totals.fullUidListStored = true;
  return totals;  // no lists: they stay as they are
}

// The number of items of a JoinList text.
std::size_t ItemCount(std::string_view list) {
  std::size_t items = 0;
  ForEachAsciiItem(list, [&](std::string_view) { ++items; });
  return items;
}

// A mailbox that the stored state describes, brought up to date from its newest messages: the
// new ones (from the old UIDNEXT on), the newest RetrieveCount with their fresh flags, and the
// unread number counted by the server. Nothing when that cannot be shown to equal the walk
// through the whole mailbox (a message the lists knew is gone, the mailbox moved meanwhile, a
// command the server turned down): the walk is taken then. A failure that ended the session
// ends the scan with its reason. Only the last step writes.
using QuickScan = bf::Result<std::optional<ScanTotals>>;
QuickScan TakeTheWalk() { return std::optional<ScanTotals>(); }
QuickScan ScanChanges(bf::mail::ImapClient& imap, std::u16string_view account, const TServerParams& params,
                      const CachedMessageLists& stored, const bf::mail::MailboxStatus& selected) {
  const auto failed = [&](const bf::Status& failure) { return imap.IsConnected() ? TakeTheWalk() : QuickScan(failure); };
  const MailboxSync& sync = *stored.sync;
  const std::uint32_t known = sync.messages, count = selected.exists;
  // Fewer messages: some were expunged, and only the walk tells which (and their sizes).
  if (count < known) return TakeTheWalk();
  const auto atLeastOne = [](std::int64_t number) {
    return static_cast<std::uint32_t>(std::max<std::int64_t>(number, 1));
  };
  // The window holds every new message, the newest RetrieveCount, and the newest one the lists
  // knew, whose UID shows whether any of those went.
  const std::int64_t newestRecorded = std::int64_t{count} - params.RetrieveCount + 1;
  SlotWindow window{known == 0 ? 1 : atLeastOne(std::min<std::int64_t>(known, newestRecorded)), {}};
  auto newest = FetchImapSlots(imap, window.first, count);
  if (!newest) return failed(newest.status());
  window.slots = std::move(*newest);
  std::optional<std::vector<std::uint32_t>> picked;
  while (!(picked = NewestRecordable(window, count, params.RetrieveCount))) {
    // Messages flagged deleted took places: reach further down, at least as far again.
    const std::uint32_t below = window.first - 1;
    const std::int64_t reach = std::max<std::int64_t>(params.RetrieveCount, window.slots.size());
    const std::uint32_t first = atLeastOne(std::int64_t{below} - reach + 1);
    auto older = FetchImapSlots(imap, first, below);
    if (!older) return failed(older.status());
    older->insert(older->end(), window.slots.begin(), window.slots.end());
    window = SlotWindow{first, std::move(*older)};
  }
  // UIDs grow with the message numbers. With the newest known message below the old UIDNEXT and
  // the one after it at or above, exactly `known` messages are older than the old UIDNEXT:
  // none of the lists' messages went (none can have been added below it).
  if (known > 0 && window.At(known).uid >= sync.uidNext) return TakeTheWalk();
  if (count > known && window.At(known + 1).uid < sync.uidNext) return TakeTheWalk();
  if (imap.Selected().exists != count) return TakeTheWalk();
  auto unread = imap.CountUnseenUndeleted();
  if (!unread) return failed(unread.status());
  if (imap.Selected().exists != count) return TakeTheWalk();

  ScanTotals totals;
  totals.size = sync.size;
  for (std::uint32_t number = known + 1; number <= count; ++number) totals.size += window.At(number).size;
  totals.fullUidListStored = count == known;
  if (!totals.fullUidListStored) {
    const std::string storedList = StoredFullUidListAsUtf8(account);
    if (ItemCount(storedList) != known) return TakeTheWalk();
    totals.fullUidList.reserve(std::size_t{count - known} * (10 + store::AsciiListSeparator.size()) + storedList.size());
    for (std::uint32_t number = count; number > known; --number) AppendUidItem(totals.fullUidList, window.At(number).uid);
    totals.fullUidList += storedList;
  }
  totals.unread = StoredNumber(*unread);
  totals.total = StoredNumber(count);

  auto lists = RecordPicked(imap, window, *picked, stored);
  if (!lists) return failed(lists.status());
  lists->uidValidity = UidValidityText(selected);
  lists->sync = SyncAfter(selected, window, count, *unread, totals.size, params.RetrieveCount);
  totals.lists = std::move(*lists);
  // The new messages' UIDs are above every UID of the stored full list: each one is new.
  totals.newItems = static_cast<int>(count - known);
  return std::optional<ScanTotals>(std::move(totals));
}

bf::Result<ScanTotals> ScanImap(bf::mail::ImapClient& imap, std::u16string_view account,
                                const TServerParams& params, const CachedMessageLists& storedLists) {
  // As the SELECT left it, before anything else was asked: what the state is compared with.
  const bf::mail::MailboxStatus selected = imap.Selected();
  // Lists of a mailbox rebuilt since (a new UIDVALIDITY) name other messages by the same UIDs:
  // they are taken as another mailbox's, as after a change of the account's server.
  const bool sameMailbox = ListsAreOfMailbox(storedLists.uidValidity.value_or(u""), UidValidityText(selected));
  if (sameMailbox && SyncHolds(storedLists, params, selected)) {
    if (MailboxUnchanged(*storedLists.sync, selected)) return UnchangedTotals(*storedLists.sync);
    QuickScan quick = ScanChanges(imap, account, params, storedLists, selected);
    if (!quick) return quick.status();
    if (*quick) return std::move(**quick);
  }
  const CachedMessageLists noLists;
  return ScanWholeMailbox(imap, account, params, sameMailbox ? storedLists : noLists, selected, sameMailbox);
}

bf::Result<ScanTotals> ScanPop3(bf::mail::Pop3Client& pop3, std::u16string_view account,
                                const TServerParams& params, const CachedMessageLists& recordedLists) {
  // Only the newest RetrieveCount messages need their size and unique-id line kept at hand.
  bf::mail::Pop3Stat stat;
  std::int64_t lowest = 1;
  auto isRecordable = [&](std::uint32_t number) { return number >= lowest && number <= stat.count; };

  ScanTotals totals;
  std::unordered_map<std::uint32_t, std::uint64_t> sizes;
  std::unordered_map<std::uint32_t, std::u16string> recordableLines;
  const bf::mail::Status surveyed = pop3.StatListAndUidl(
      [&](const bf::mail::Pop3Stat& counted) {
        stat = counted;
        lowest = std::max<std::int64_t>(std::int64_t{stat.count} - params.RetrieveCount + 1, 1);
        // Room for lines of a usual length, so that the list is not copied as it grows; the
        // count is the server's claim, so the room it buys is bounded.
        constexpr std::uint32_t kReservedLines = 1'000'000;
        totals.fullUidList.reserve(std::size_t{std::min(stat.count, kReservedLines)} *
                                   (24 + store::AsciiListSeparator.size()));
        return bf::mail::Status();
      },
      [&](const bf::mail::Pop3Listing& entry) {
        totals.size += entry.size;
        if (isRecordable(entry.number)) sizes[entry.number] = entry.size;
        return bf::mail::Status();
      },
      [&](std::uint32_t number, std::string_view line) {
        if (isRecordable(number)) recordableLines[number] = bf::text::U16(line);
        AppendAsciiItem(totals.fullUidList, line);
        return bf::mail::Status();
      });
  if (!surveyed) return surveyed;
  // The stored list and a matcher over it are made only when asked: with nothing new since the
  // last scan the lists agree, and they would be most of the scan's memory. Unique-id lines are
  // ASCII, so the list is matched as UTF-8, at half the size of UTF-16.
  std::string storedList;
  std::optional<Utf8UidMatcher> matcher;
  const auto seenBefore = [&]() -> const Utf8UidMatcher& {
    if (!matcher) {
      storedList = StoredFullUidListAsUtf8(account);
      matcher.emplace(store::SplitListViews(std::string_view(storedList)));
    }
    return *matcher;
  };
  int newItems = 0;
  totals.fullUidListStored = FullUidListUnchanged(account, totals.fullUidList);
  if (!totals.fullUidListStored) {
    ForEachAsciiItem(totals.fullUidList, [&](std::string_view line) {
      if (!seenBefore().MatchesAny(line)) ++newItems;
    });
  }
  WriteInteger(account, u"NewItemsCount", newItems);
  // POP3 knows no read flag: unread is what is new since the last scan.
  totals.unread = newItems;
  totals.total = StoredNumber(stat.count);
  if (params.RetrieveCount <= 0) return totals;

  // The newest messages, newest first, and which of them the stored lists know; the headers
  // of the others are fetched together.
  const CachedIndex recorded(recordedLists.uid);
  struct Newest {
    std::uint32_t number;
    std::u16string line;
    bool known;
  };
  std::vector<Newest> newest;
  std::vector<std::uint32_t> unknownNumbers;
  for (std::int64_t number = stat.count; number >= lowest; --number) {
    const auto messageNumber = static_cast<std::uint32_t>(number);
    std::u16string line;
    if (const auto found = recordableLines.find(messageNumber); found != recordableLines.end()) {
      line = found->second;
    } else {
      auto one = pop3.UidlOne(messageNumber);
      if (!one) return one.status();
      line = bf::text::U16(one->line);
    }
    const bool known = recorded.LastMatch(line, UidComparison::kUidMatch, recordedLists.uid.size()).has_value();
    if (!known) unknownNumbers.push_back(messageNumber);
    newest.push_back({messageNumber, std::move(line), known});
  }
  auto headers = pop3.Headers(unknownNumbers);
  if (!headers) return headers.status();
  if (headers->size() != unknownNumbers.size())
    return bf::Status(bf::ErrorKind::kProtocol, "the POP3 server sent " + std::to_string(headers->size()) + " of the " +
                                                    std::to_string(unknownNumbers.size()) + " headers asked for");

  CachedMessageLists lists;
  std::size_t nextHeader = 0;
  for (Newest& message : newest) {
    const std::uint32_t messageNumber = message.number;
    std::u16string line = std::move(message.line);
    if (message.known) {
      const MessageDetails details = CachedDetails(recordedLists, recorded, line, UidComparison::kUidMatch);
      AppendRecorded(lists, std::move(line), kRead, details);
      continue;
    }
    const std::string& header = (*headers)[nextHeader++];
    std::uint64_t size = 0;
    if (const auto found = sizes.find(messageNumber); found != sizes.end()) {
      size = found->second;
    } else {
      auto one = pop3.ListOne(messageNumber);
      if (!one) return one.status();
      size = *one;
    }
    const std::u16string_view readState = seenBefore().MatchesAny(bf::text::U8(line)) ? kRead : kUnread;
    AppendRecorded(lists, std::move(line), readState, DecodedDetails(header, size));
  }
  totals.lists = std::move(lists);
  return totals;
}

// The scan with the protocol's client, which is left saying goodbye: the server's answer to
// LOGOUT or QUIT is read by FinishGoodbye, once the results are stored.
bf::Result<ScanTotals> ScanWithClient(run::Run& run, std::u16string_view account, const TServerParams& params,
                                      const CachedMessageLists& recorded) {
  if (params.Protocol == accounts::kProtocolImap) {
    if (auto* imap = ImapClientOf(run)) {
      bf::Result<ScanTotals> totals = ScanImap(*imap, account, params, recorded);
      imap->BeginLogout();
      return totals;
    }
  } else if (params.Protocol == accounts::kProtocolPop3) {
    if (auto* pop3 = Pop3ClientOf(run)) {
      bf::Result<ScanTotals> totals = ScanPop3(*pop3, account, params, recorded);
      pop3->BeginQuit();
      return totals;
    }
  }
  return bf::Status(bf::ErrorKind::kLocal, "no mail client is connected for the account");
}

// Whatever the server says to the goodbye changes nothing: the scan is over.
void FinishGoodbye(run::Run& run, const TServerParams& params) {
  if (params.Protocol == accounts::kProtocolImap) {
    if (auto* imap = ImapClientOf(run)) imap->Logout().Ignore();
  } else if (params.Protocol == accounts::kProtocolPop3) {
    if (auto* pop3 = Pop3ClientOf(run)) pop3->Quit().Ignore();
  }
}

}  // namespace

bf::Status ScanMailbox(run::Run& run, std::u16string_view account, const TServerParams& params,
                       const std::function<void()>& alongResults) {
  if (!accounts::AccountExists(account)) return AccountRemoved();
  // The full UID list, as long as the mailbox, is left in the store: the scan compares it there
  // and reads it only when it differs.
  const CachedMessageLists recorded = ReadCachedLists(account, FullUidListUse::kLeftOut);
  const bf::Result<ScanTotals> totals = ScanWithClient(run, account, params, recorded);
  if (!totals) {
    FinishGoodbye(run, params);
    return totals.status();
  }
  bool written = false;
  // The lists and the counts of one scan land together, after the server was told goodbye and
  // while it answers.
  WriteWhileAccountExists(account, [&] {
    if (totals->newItems) {
      store::WriteInteger(u"NewItemsCount", *totals->newItems, kServerList, account);
      store::WriteInteger(u"MailBoxSize", StoredNumber(totals->size), kServerList, account);
    }
    if (totals->lists)
      WriteCachedLists(account, *totals->lists, totals->fullUidListStored ? nullptr : &totals->fullUidList);
    store::WriteInteger(u"UnreadCount", totals->unread, kServerList, account);
    store::WriteInteger(u"TotalCount", totals->total, kServerList, account);
    store::WriteInteger(u"MailboxSize", StoredNumber(totals->size), kServerList, account);
    store::WriteFloat(u"LastUpdate", store::Now(), kServerList, account);
    alongResults();
    written = true;
  });
  FinishGoodbye(run, params);
  if (!written) return AccountRemoved();
  return bf::Status();
}

}  // namespace ostrel::checking

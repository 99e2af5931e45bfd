#pragma once
// What an IMAP4 scan needs to know to skip the walk through the whole mailbox next time: the
// mailbox's state when the stored lists were made (RFC 7162 CONDSTORE), kept in the account's
// string value MailboxSync beside them.
//
// A mailbox whose UIDVALIDITY, UIDNEXT, HIGHESTMODSEQ and message count are all as they were
// holds the same messages with the same flags: every value a walk through it would write is
// the value already stored. A mailbox that only gained messages and changed flags can be
// brought up to date from its newest messages. The state is trusted only for the lists it was
// written with (a fingerprint of their texts: any edit of them in between, by a message
// command or a change of the account, makes it void) and for the RetrieveCount they were made
// with.
//
// The text: "1 uidnext highestmodseq messages unread size retrievecount fingerprint", decimal.
// Empty when the server keeps no mod-sequences; then every scan walks the whole mailbox.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ostrel::checking {

inline constexpr std::u16string_view kMailboxSyncValue = u"MailboxSync";

struct MailboxSync {
  // Above every UID the lists know: the first UID a message new since could have.
  std::uint32_t uidNext = 0;
  std::uint64_t highestModSeq = 0;
  std::uint32_t messages = 0;  // the number of UIDs in FullUidList
  std::uint32_t unread = 0;    // as the scan counted it, before it was capped for the store
  std::uint64_t size = 0;      // the summed RFC822.SIZE, uncapped
  std::int32_t retrieveCount = 0;
  std::uint64_t listsFingerprint = 0;

  bool operator==(const MailboxSync&) const = default;
};

std::u16string MailboxSyncText(const MailboxSync& sync);
// Nothing for the empty text or anything that is not exactly such a text.
std::optional<MailboxSync> ParseMailboxSync(std::u16string_view text);

// A fingerprint of the lists' texts, in order (FNV-1a over their units, each text closed by its
// length so that no two different sequences of texts run together).
std::uint64_t ListsFingerprint(std::span<const std::u16string_view> texts);

}  // namespace ostrel::checking

#pragma once
// Telling known messages from new ones. IMAP4 UIDs compare exactly. POP3 entries are unique-id
// lines "number id"; the number shifts when another client deletes an earlier message, so two
// lines that both hold a space match when the texts after their first space agree.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ostrel::checking {

bool UidMatch(std::u16string_view a, std::u16string_view b);

enum class UidComparison { kExact, kUidMatch };

// Answers "does any entry of the list UidMatch this one" in logarithmic time, for lists as long
// as a whole mailbox. The entries are not copied: they must outlive the matcher. Over UTF-8 text
// as over UTF-16: a space is one unit in both and never part of another character, so equal
// texts and equal texts after the first space are the same in either.
template <class Char>
class BasicUidMatcher {
 public:
  using Text = std::basic_string_view<Char>;
  explicit BasicUidMatcher(const std::vector<std::basic_string<Char>>& entries);
  // Views into a list text that outlives the matcher.
  explicit BasicUidMatcher(std::vector<Text> entries);
  bool MatchesAny(Text entry) const;

 private:
  // An entry's text, or the text after its first space, known by its hash: tables sorted by
  // hash cost 8 bytes an entry, a small part of what a node-based set of a mailbox would.
  struct Key {
    std::uint32_t hash;
    std::uint32_t entry;  // index into m_entries
  };
  void Index();
  template <class SameText>
  static bool Holds(const std::vector<Key>& keys, std::uint32_t hash, SameText same);

  std::vector<Text> m_entries;
  std::vector<Key> m_whole;       // every entry as it is
  std::vector<Key> m_afterSpace;  // the text after the first space, of entries that hold one
};
using UidMatcher = BasicUidMatcher<char16_t>;
// For a full UID list held as UTF-8, matched against unique-id lines, which are ASCII.
using Utf8UidMatcher = BasicUidMatcher<char>;
extern template class BasicUidMatcher<char16_t>;
extern template class BasicUidMatcher<char>;

// The entries of a list that are the decimal text of an IMAP4 UID (no sign, no leading zero),
// as numbers: a UID, whose text never holds a space, UidMatches exactly these.
class KnownUids {
 public:
  // Of a list as UTF-16 or as UTF-8 (digits are the same units in both).
  template <class Char>
  explicit KnownUids(const std::vector<std::basic_string_view<Char>>& entries);
  bool Contains(std::uint32_t uid) const;

 private:
  std::vector<std::uint32_t> m_sorted;
};

// Entries of current that UidMatch no entry of previous.
int CountNewUids(const std::vector<std::u16string>& current, const std::vector<std::u16string>& previous);
int CountNewUids(const std::vector<std::u16string>& current, const UidMatcher& previous);

// The stored Uid list indexed once, so that looking up every recorded message of a scan costs
// time in proportion to the messages, not to their square. The keys are not copied: they must
// outlive the index.
class CachedIndex {
 public:
  explicit CachedIndex(const std::vector<std::u16string>& keys);
  // The last index below limit whose key matches uid; nothing when none.
  std::optional<std::size_t> LastMatch(std::u16string_view uid, UidComparison match, std::size_t limit) const;
  // values[i] for the last index i whose key matches uid and that values has; empty when none.
  std::u16string Lookup(const std::vector<std::u16string>& values, std::u16string_view uid, UidComparison match) const;

 private:
  // Indexes in ascending order, per text: the whole key, and the text after its first space of
  // keys that hold one (what UidMatch compares).
  using Positions = std::unordered_map<std::u16string_view, std::vector<std::uint32_t>>;
  Positions m_whole;
  Positions m_afterSpace;
};

// values[i] for the last index i whose key matches uid and that values has; empty when none.
std::u16string LookupCached(const std::vector<std::u16string>& keys, const std::vector<std::u16string>& values,
                            std::u16string_view uid, UidComparison match);

}  // namespace ostrel::checking

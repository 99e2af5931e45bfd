#include "engine/checking/uid_matching.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <utility>

#include "platform/text/leading_integer.h"

namespace ostrel::checking {

namespace {

// The text after the first space; nothing when there is no space.
template <class Char>
bool AfterFirstSpace(std::basic_string_view<Char> text, std::basic_string_view<Char>& rest) {
  const auto space = text.find(Char(' '));
  if (space == std::basic_string_view<Char>::npos) return false;
  rest = text.substr(space + 1);
  return true;
}

// Cut to 32 bits to keep a key small; different texts may therefore share a hash, and equal hashes
// alone prove nothing.
template <class Char>
std::uint32_t HashOf(std::basic_string_view<Char> text) {
  return static_cast<std::uint32_t>(std::hash<std::basic_string_view<Char>>{}(text));
}

}  // namespace

bool UidMatch(std::u16string_view a, std::u16string_view b) {
  if (a == b) return true;
  std::u16string_view restA, restB;
  // "3 abc" matches "7 abc", but "abc" does not match "3 abc", because both sides need a space.
  return AfterFirstSpace(a, restA) && AfterFirstSpace(b, restB) && restA == restB;
}

template <class Char>
BasicUidMatcher<Char>::BasicUidMatcher(const std::vector<std::basic_string<Char>>& entries)
    : m_entries(entries.begin(), entries.end()) {
  Index();
}

template <class Char>
BasicUidMatcher<Char>::BasicUidMatcher(std::vector<Text> entries) : m_entries(std::move(entries)) {
  Index();
}

// Fills and sorts both tables; it must run after m_entries is complete, since keys refer to
// entries by index. Entries without a space get no key in the second table, which keeps them out
// of matches on the rest.
template <class Char>
void BasicUidMatcher<Char>::Index() {
  m_whole.reserve(m_entries.size());
  for (std::uint32_t i = 0; i < m_entries.size(); ++i) {
    m_whole.push_back({HashOf(m_entries[i]), i});
    Text rest;
    if (AfterFirstSpace(m_entries[i], rest)) m_afterSpace.push_back({HashOf(rest), i});
  }
  const auto byHash = [](const Key& a, const Key& b) { return a.hash < b.hash; };
  std::sort(m_whole.begin(), m_whole.end(), byHash);
  std::sort(m_afterSpace.begin(), m_afterSpace.end(), byHash);
}

// Jumps to the first key with this hash and tries every key in the run of equal hashes, letting
// the caller's comparison of the real texts settle collisions. The keys must be sorted by hash.
template <class Char>
template <class SameText>
bool BasicUidMatcher<Char>::Holds(const std::vector<Key>& keys, std::uint32_t hash, SameText same) {
  auto at = std::lower_bound(keys.begin(), keys.end(), hash, [](const Key& key, std::uint32_t h) { return key.hash < h; });
  for (; at != keys.end() && at->hash == hash; ++at)
    if (same(at->entry)) return true;
  return false;
}

template <class Char>
bool BasicUidMatcher<Char>::MatchesAny(Text entry) const {
  if (Holds(m_whole, HashOf(entry), [&](std::uint32_t i) { return m_entries[i] == entry; })) return true;
  Text rest;
  if (!AfterFirstSpace(entry, rest)) return false;
  return Holds(m_afterSpace, HashOf(rest), [&](std::uint32_t i) {
    Text known;
    return AfterFirstSpace(m_entries[i], known) && known == rest;
  });
}

template class BasicUidMatcher<char16_t>;
template class BasicUidMatcher<char>;

template <class Char>
KnownUids::KnownUids(const std::vector<std::basic_string_view<Char>>& entries) {
  m_sorted.reserve(entries.size());
  for (const auto entry : entries) {
    // UIDs compare as text: "07" is not UID 7.
    if (entry.size() > 1 && entry[0] == Char('0')) continue;
    if (const auto uid = bf::text::ParseDecimal<std::uint32_t>(entry)) m_sorted.push_back(*uid);
  }
  std::sort(m_sorted.begin(), m_sorted.end());
}

template KnownUids::KnownUids(const std::vector<std::u16string_view>& entries);
template KnownUids::KnownUids(const std::vector<std::string_view>& entries);

bool KnownUids::Contains(std::uint32_t uid) const { return std::binary_search(m_sorted.begin(), m_sorted.end(), uid); }

int CountNewUids(const std::vector<std::u16string>& current, const std::vector<std::u16string>& previous) {
  return CountNewUids(current, UidMatcher(previous));
}

int CountNewUids(const std::vector<std::u16string>& current, const UidMatcher& known) {
  int fresh = 0;
  // Duplicates in current are counted each time they occur.
  for (const auto& entry : current)
    if (!known.MatchesAny(entry)) ++fresh;
  return fresh;
}

CachedIndex::CachedIndex(const std::vector<std::u16string>& keys) {
  m_whole.reserve(keys.size());
  for (std::uint32_t i = 0; i < keys.size(); ++i) {
    const std::u16string_view key = keys[i];
    m_whole[key].push_back(i);
    std::u16string_view rest;
    if (AfterFirstSpace(key, rest)) m_afterSpace[rest].push_back(i);
  }
}

std::optional<std::size_t> CachedIndex::LastMatch(std::u16string_view uid, UidComparison match,
                                                  std::size_t limit) const {
  // Keys UidMatch a uid that holds a space exactly when the texts after their first spaces
  // agree (a key equal to uid is among them); a uid without one only when they are equal.
  const Positions* positions = &m_whole;
  std::u16string_view text = uid, rest;
  if (match == UidComparison::kUidMatch && AfterFirstSpace(uid, rest)) positions = &m_afterSpace, text = rest;
  const auto found = positions->find(text);
  if (found == positions->end()) return std::nullopt;
  const std::vector<std::uint32_t>& at = found->second;
  const auto below = std::lower_bound(at.begin(), at.end(), limit);
  if (below == at.begin()) return std::nullopt;
  return *std::prev(below);
}

std::u16string CachedIndex::Lookup(const std::vector<std::u16string>& values, std::u16string_view uid,
                                   UidComparison match) const {
  const std::optional<std::size_t> at = LastMatch(uid, match, values.size());
  return at ? values[*at] : std::u16string();
}

std::u16string LookupCached(const std::vector<std::u16string>& keys, const std::vector<std::u16string>& values,
                            std::u16string_view uid, UidComparison match) {
  return CachedIndex(keys).Lookup(values, uid, match);
}

}  // namespace ostrel::checking

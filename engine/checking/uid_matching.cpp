#include "engine/checking/uid_matching.h"

#include <algorithm>
#include <cstdint>

namespace ostrel::checking {

namespace {

// The text after the first space; nothing when there is no space.
bool AfterFirstSpace(std::u16string_view text, std::u16string_view& rest) {
  const auto space = text.find(u' ');
  if (space == std::u16string_view::npos) return false;
  rest = text.substr(space + 1);
  return true;
}

bool Matches(std::u16string_view a, std::u16string_view b, UidComparison match) {
  return match == UidComparison::kExact ? a == b : UidMatch(a, b);
}

}  // namespace

bool UidMatch(std::u16string_view a, std::u16string_view b) {
  if (a == b) return true;
  std::u16string_view restA, restB;
  return AfterFirstSpace(a, restA) && AfterFirstSpace(b, restB) && restA == restB;
}

UidMatcher::UidMatcher(const std::vector<std::u16string>& entries) {
  m_whole.reserve(entries.size());
  for (const auto& entry : entries) Add(entry);
}

UidMatcher::UidMatcher(const std::vector<std::u16string_view>& entries) {
  m_whole.reserve(entries.size());
  for (const auto entry : entries) Add(entry);
}

void UidMatcher::Add(std::u16string_view entry) {
  m_whole.insert(entry);
  std::u16string_view rest;
  if (AfterFirstSpace(entry, rest)) m_afterSpace.insert(rest);
}

KnownUids::KnownUids(const std::vector<std::u16string_view>& entries) {
  m_sorted.reserve(entries.size());
  for (const auto entry : entries) {
    if (entry.empty() || entry.size() > 10 || (entry[0] == u'0' && entry.size() > 1)) continue;
    std::uint64_t value = 0;
    bool digits = true;
    for (const char16_t unit : entry) {
      if (unit < u'0' || unit > u'9') {
        digits = false;
        break;
      }
      value = value * 10 + (unit - u'0');
    }
    if (digits && value <= UINT32_MAX) m_sorted.push_back(static_cast<std::uint32_t>(value));
  }
  std::sort(m_sorted.begin(), m_sorted.end());
}

bool KnownUids::Contains(std::uint32_t uid) const { return std::binary_search(m_sorted.begin(), m_sorted.end(), uid); }

bool UidMatcher::MatchesAny(std::u16string_view entry) const {
  if (m_whole.contains(entry)) return true;
  std::u16string_view rest;
  return AfterFirstSpace(entry, rest) && m_afterSpace.contains(rest);
}

int CountNewUids(const std::vector<std::u16string>& current, const std::vector<std::u16string>& previous) {
  return CountNewUids(current, UidMatcher(previous));
}

int CountNewUids(const std::vector<std::u16string>& current, const UidMatcher& known) {
  int fresh = 0;
  for (const auto& entry : current)
    if (!known.MatchesAny(entry)) ++fresh;
  return fresh;
}

std::u16string LookupCached(const std::vector<std::u16string>& keys, const std::vector<std::u16string>& values,
                            std::u16string_view uid, UidComparison match) {
  std::u16string found;
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (i < values.size() && Matches(keys[i], uid, match)) found = values[i];
  return found;
}

}  // namespace ostrel::checking

#include "engine/store/scramble.h"

#include <chrono>
#include <optional>
#include <random>

#include "engine/store/installation.h"

namespace ostrel::store {

namespace {
constexpr std::u16string_view kMarker = u"ENC";
constexpr std::size_t kHeaderUnits = 7;  // "ENC" + four digits
}  // namespace

std::u16string ComplementCipher(std::u16string_view text, std::uint32_t key) {
  const auto k = static_cast<std::uint16_t>(key & 0xFFFF);
  std::u16string out(text.size(), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<std::uint16_t>(k - static_cast<std::uint16_t>(text[i]) - 1));
  return out;
}

std::u16string ScrambleValue(std::u16string_view text) {
  std::minstd_rand generator(static_cast<std::uint_fast32_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  const int valueKey = std::uniform_int_distribution<int>(3000, 7999)(generator);
  std::u16string header(kMarker);
  for (int divisor = 1000; divisor > 0; divisor /= 10) header.push_back(static_cast<char16_t>(u'0' + valueKey / divisor % 10));
  return ComplementCipher(header, Installation().engineKey) + ComplementCipher(text, static_cast<std::uint32_t>(valueKey));
}

namespace {

// The per-value key of a scrambled text; nothing when the text is not scrambled. Digits that
// are not a number give the key 0.
std::optional<std::uint32_t> ValueKeyOf(std::u16string_view stored, std::uint32_t engineKey) {
  if (stored.size() < kMarker.size() || ComplementCipher(stored.substr(0, kMarker.size()), engineKey) != kMarker)
    return std::nullopt;
  std::uint32_t valueKey = 0;
  for (const char16_t digit : ComplementCipher(stored.substr(3, 4), engineKey)) {
    if (digit < u'0' || digit > u'9') return 0;
    valueKey = valueKey * 10 + (digit - u'0');
  }
  return valueKey;
}

}  // namespace

std::u16string UnscrambleValue(std::u16string_view stored) {
  const auto valueKey = ValueKeyOf(stored, Installation().engineKey);
  if (!valueKey) return std::u16string(stored);
  if (stored.size() <= kHeaderUnits) return {};
  return ComplementCipher(stored.substr(kHeaderUnits), *valueKey);
}

bool IsScrambledText(std::u16string_view stored, std::u16string_view text) {
  if (stored.size() != kHeaderUnits + text.size()) return false;
  const auto valueKey = ValueKeyOf(stored, Installation().engineKey);
  if (!valueKey) return false;
  const auto k = static_cast<std::uint16_t>(*valueKey & 0xFFFF);
  for (std::size_t i = 0; i < text.size(); ++i)
    if (static_cast<std::uint16_t>(k - static_cast<std::uint16_t>(stored[kHeaderUnits + i]) - 1) != text[i]) return false;
  return true;
}

void AppendListItem(std::u16string& list, std::u16string_view item) {
  list += item;
  list += ListSeparator;
}

std::u16string JoinList(const std::vector<std::u16string>& items) {
  std::size_t length = 0;
  for (const auto& item : items) length += item.size() + ListSeparator.size();
  std::u16string text;
  text.reserve(length);
  for (const auto& item : items) AppendListItem(text, item);
  return text;
}

std::vector<std::u16string_view> SplitListViews(std::u16string_view text) {
  std::vector<std::u16string_view> items;
  if (text.empty()) return items;
  // As if one separator were appended: the piece after the last separator is an item too.
  std::size_t start = 0;
  for (std::size_t at = text.find(ListSeparator); at != std::u16string_view::npos; at = text.find(ListSeparator, start)) {
    items.push_back(text.substr(start, at - start));
    start = at + ListSeparator.size();
  }
  // The appended separator can also complete one that the text began: a text ending in the
  // separator without its last TAB ends its last item there.
  std::u16string_view last = text.substr(start);
  const std::u16string_view unfinished = ListSeparator.substr(0, ListSeparator.size() - 1);
  if (last.ends_with(unfinished)) last.remove_suffix(unfinished.size());
  items.push_back(last);
  return items;
}

std::vector<std::u16string> SplitList(std::u16string_view text) {
  const std::vector<std::u16string_view> views = SplitListViews(text);
  return std::vector<std::u16string>(views.begin(), views.end());
}

}  // namespace ostrel::store

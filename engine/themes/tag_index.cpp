/*
 * Builds, in one backward pass over a text, a sorted table of its tags keyed by name hash, length
 * and position, and a list of every "<". FindTag then finds a tag by binary search and confirms it
 * against the text, while CountOpenings subtracts two positions in the list. Both rely on the
 * order set up by the constructor, and nothing changes afterwards.
 */
#include "engine/themes/tag_index.h"

#include <algorithm>
#include <tuple>

namespace ostrel::themes {

namespace {

// Polynomial hash modulo the Mersenne prime 2^61 - 1, written from the last byte to the first
// so that the index can extend it leftwards in one backward pass over the text.
constexpr std::uint64_t kModulus = (std::uint64_t{1} << 61) - 1;
constexpr std::uint64_t kBase = 0x1F3A5C7E9B2D4F61ull % kModulus;

// Since 2^61 is 1 modulo kModulus, the bits above 61 are simply added to the low ones. With both
// factors below kModulus the sum stays under twice the modulus, so one subtraction is enough.
std::uint64_t MultiplyModulo(std::uint64_t a, std::uint64_t b) {
  const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
  std::uint64_t folded = static_cast<std::uint64_t>(product & kModulus) + static_cast<std::uint64_t>(product >> 61);
  if (folded >= kModulus) folded -= kModulus;
  return folded;
}

std::uint64_t PrependByte(std::uint64_t hash, unsigned char byte) {
  // The + 1 makes a zero byte count; without it a name of NUL bytes would hash to 0 like the empty
  // name.
  std::uint64_t extended = MultiplyModulo(hash, kBase) + byte + 1;
  if (extended >= kModulus) extended -= kModulus;
  return extended;
}

// Must take the bytes last to first, as the constructor does, or no lookup would match.
std::uint64_t HashOf(std::string_view name) {
  std::uint64_t hash = 0;
  for (auto it = name.rbegin(); it != name.rend(); ++it) hash = PrependByte(hash, static_cast<unsigned char>(*it));
  return hash;
}

}  // namespace

TagIndex::TagIndex(std::string_view text) : m_text(text) {
  // Walking backwards, hash covers text[i + 1, nextClose): the name of a "<" met at i.
  std::uint64_t hash = 0;
  std::size_t nextClose = std::string_view::npos;
  // Positions are kept in 32 bits, so the text must be shorter than 4 GiB.
  for (std::size_t i = text.size(); i-- > 0;) {
    const char c = text[i];
    if (c == '>') {
      nextClose = i;
      hash = 0;
      continue;
    }
    if (c == '<') {
      m_openings.push_back(static_cast<std::uint32_t>(i));
      // The entry is recorded before this "<" joins the hash, which then serves openings further
      // left: "<a<b>" yields "b" at 2 and "a<b" at 0.
      if (nextClose != std::string_view::npos)
        m_entries.push_back({hash, static_cast<std::uint32_t>(nextClose - i - 1), static_cast<std::uint32_t>(i)});
    }
    if (nextClose != std::string_view::npos) hash = PrependByte(hash, static_cast<unsigned char>(c));
  }
  // The backward pass collected the positions in descending order; the binary searches in
  // CountOpenings need them ascending.
  std::reverse(m_openings.begin(), m_openings.end());
  std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
    return std::tie(a.hash, a.length, a.position) < std::tie(b.hash, b.length, b.position);
  });
}

std::size_t TagIndex::FindTag(std::string_view name, std::size_t from) const {
  // With the position as last sort key, the search lands on the first entry of this name at or
  // after from.
  const Entry probe{HashOf(name), static_cast<std::uint32_t>(name.size()), static_cast<std::uint32_t>(std::min<std::size_t>(from, UINT32_MAX))};
  auto it = std::lower_bound(m_entries.begin(), m_entries.end(), probe, [](const Entry& a, const Entry& b) {
    return std::tie(a.hash, a.length, a.position) < std::tie(b.hash, b.length, b.position);
  });
  // Another name with the same hash and length may be mixed into this run, so each entry's bytes
  // are compared. Positions ascend within the run, so the first match is the nearest.
  for (; it != m_entries.end() && it->hash == probe.hash && it->length == probe.length; ++it)
    if (m_text.substr(it->position + 1, name.size()) == name) return it->position;
  return std::string_view::npos;
}

std::size_t TagIndex::CountOpenings(std::size_t begin, std::size_t end) const {
  if (end <= begin) return 0;
  const auto first = std::lower_bound(m_openings.begin(), m_openings.end(), begin);
  const auto last = std::lower_bound(first, m_openings.end(), end);
  return static_cast<std::size_t>(last - first);
}

}  // namespace ostrel::themes

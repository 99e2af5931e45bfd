#include "engine/store/scramble.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <optional>
#include <random>

#include "engine/store/installation.h"
#include "platform/text/leading_integer.h"

namespace ostrel::store {

namespace {
constexpr std::u16string_view kMarker = u"ENC";
constexpr std::size_t kHeaderUnits = 7;  // "ENC" + four digits
static_assert(kScrambledHeaderBytes == 2 * kHeaderUnits);
}  // namespace

// Subtraction modulo 65536 that undoes itself: with key 3000, A (65) becomes 3000 - 65 - 1 = 2934,
// and 3000 - 2934 - 1 is 65 again. So the same call enciphers and deciphers; just the key's low 16
// bits count.
std::u16string ComplementCipher(std::u16string_view text, std::uint32_t key) {
  const auto k = static_cast<std::uint16_t>(key & 0xFFFF);
  std::u16string out(text.size(), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<std::uint16_t>(k - static_cast<std::uint16_t>(text[i]) - 1));
  return out;
}

namespace {

struct ValueScrambling {
  std::uint32_t valueKey;
  std::u16string header;  // "ENC" and the key's four digits, under the engine key
};

ValueScrambling DrawValueKey() {
  std::minstd_rand generator(static_cast<std::uint_fast32_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count()));
  // The range keeps the key at exactly four digits, which the fixed header length relies on; 4207
  // is written digit by digit as 4, 2, 0, 7.
  const int valueKey = std::uniform_int_distribution<int>(3000, 7999)(generator);
  std::u16string header(kMarker);
  for (int divisor = 1000; divisor > 0; divisor /= 10) header.push_back(static_cast<char16_t>(u'0' + valueKey / divisor % 10));
  return {static_cast<std::uint32_t>(valueKey), ComplementCipher(header, Installation().engineKey)};
}

char16_t UnitAt(std::string_view bytes, std::size_t index) {
  // Through unsigned char, as a byte from 0x80 up could otherwise extend its sign into the high
  // half. Both bytes of the unit must lie within the view.
  return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * index]) |
                               (static_cast<unsigned char>(bytes[2 * index + 1]) << 8));
}

void PutUnit(std::string& bytes, std::size_t index, char16_t unit) {
  bytes[2 * index] = static_cast<char>(unit & 0xFF);
  bytes[2 * index + 1] = static_cast<char>(unit >> 8);
}

}  // namespace

std::u16string ScrambleValue(std::u16string_view text) {
  const ValueScrambling scrambling = DrawValueKey();
  return scrambling.header + ComplementCipher(text, scrambling.valueKey);
}

std::string ScrambledBytes(std::u16string_view text) {
  const ValueScrambling scrambling = DrawValueKey();
  const auto k = static_cast<std::uint16_t>(scrambling.valueKey & 0xFFFF);
  std::string bytes(2 * (kHeaderUnits + text.size()), '\0');
  for (std::size_t i = 0; i < kHeaderUnits; ++i) PutUnit(bytes, i, scrambling.header[i]);
  for (std::size_t i = 0; i < text.size(); ++i)
    PutUnit(bytes, kHeaderUnits + i, static_cast<char16_t>(static_cast<std::uint16_t>(k - static_cast<std::uint16_t>(text[i]) - 1)));
  return bytes;
}

namespace {

// The per-value key of a scrambled text; nothing when the text is not scrambled. Digits that
// are not a number give the key 0.
std::optional<std::uint32_t> ValueKeyOf(std::u16string_view stored, std::uint32_t engineKey) {
  // Deciphering under an engine key with other low 16 bits cannot give the marker, so a value
  // scrambled under such a key counts as plain text.
  if (stored.size() < kMarker.size() || ComplementCipher(stored.substr(0, kMarker.size()), engineKey) != kMarker)
    return std::nullopt;
  // The marker check has shown at least three units, so the start is in range; a text cut off
  // after it just yields fewer digits.
  return bf::text::ParseDecimal<std::uint32_t>(ComplementCipher(stored.substr(3, 4), engineKey)).value_or(0);
}

}  // namespace

std::u16string UnscrambleValue(std::u16string_view stored) {
  const auto valueKey = ValueKeyOf(stored, Installation().engineKey);
  // A text without the marker comes back as it is, so values stored plain can still be read.
  if (!valueKey) return std::u16string(stored);
  if (stored.size() <= kHeaderUnits) return {};
  return ComplementCipher(stored.substr(kHeaderUnits), *valueKey);
}

std::u16string UnscrambleBytes(std::string_view stored) {
  std::u16string units(stored.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) units[i] = UnitAt(stored, i);
  return UnscrambleUnits(std::move(units));
}

std::u16string UnscrambleUnits(std::u16string units) {
  const auto valueKey = ValueKeyOf(units, Installation().engineKey);
  if (!valueKey) return units;
  if (units.size() <= kHeaderUnits) return {};
  const auto k = static_cast<std::uint16_t>(*valueKey & 0xFFFF);
  // Deciphered where it lies, then moved over the header: one buffer throughout.
  for (std::size_t i = kHeaderUnits; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<std::uint16_t>(k - static_cast<std::uint16_t>(units[i]) - 1));
  units.erase(0, kHeaderUnits);
  return units;
}

// The key is looked for in the first piece alone, so that piece must hold the full seven-unit
// header, and each piece must hold whole units. The view returned points into m_units and lasts
// until the next call.
std::u16string_view PieceUnscrambler::Take(std::string_view piece) {
  m_units.resize(piece.size() / 2);
  for (std::size_t i = 0; i < m_units.size(); ++i) m_units[i] = UnitAt(piece, i);
  std::u16string_view text = m_units;
  if (!m_started) {
    m_started = true;
    if (const auto valueKey = ValueKeyOf(text, Installation().engineKey)) {
      m_key = static_cast<std::uint16_t>(*valueKey & 0xFFFF);
      text.remove_prefix(std::min(text.size(), kHeaderUnits));
    }
  }
  if (!m_key) return text;
  // Where the text begins in the buffer: 7 in the piece with the header, 0 in later ones.
  const std::size_t start = static_cast<std::size_t>(text.data() - m_units.data());
  for (std::size_t i = start; i < m_units.size(); ++i)
    m_units[i] = static_cast<char16_t>(static_cast<std::uint16_t>(*m_key - static_cast<std::uint16_t>(m_units[i]) - 1));
  return std::u16string_view(m_units).substr(start);
}

bool AreScrambledBytesOf(std::string_view stored, std::u16string_view text) {
  // The length must fit first, which keeps the reads below in range: a text of two units takes 2 *
  // (7 + 2) = 18 bytes.
  if (stored.size() != 2 * (kHeaderUnits + text.size())) return false;
  std::u16string header(kHeaderUnits, u'\0');
  for (std::size_t i = 0; i < kHeaderUnits; ++i) header[i] = UnitAt(stored, i);
  const auto valueKey = ValueKeyOf(header, Installation().engineKey);
  if (!valueKey) return false;
  const auto k = static_cast<std::uint16_t>(*valueKey & 0xFFFF);
  for (std::size_t i = 0; i < text.size(); ++i)
    if (static_cast<std::uint16_t>(k - static_cast<std::uint16_t>(UnitAt(stored, kHeaderUnits + i)) - 1) != text[i])
      return false;
  return true;
}

ScrambledAscii::ScrambledAscii(std::string_view asciiText, std::uint16_t valueKey, std::string header)
    : m_text(asciiText), m_key(valueKey), m_header(std::move(header)) {}

ScrambledAscii::ScrambledAscii(std::string_view asciiText) : m_text(asciiText) {
  const ValueScrambling scrambling = DrawValueKey();
  m_key = static_cast<std::uint16_t>(scrambling.valueKey & 0xFFFF);
  m_header.assign(kScrambledHeaderBytes, '\0');
  for (std::size_t i = 0; i < kHeaderUnits; ++i) PutUnit(m_header, i, scrambling.header[i]);
}

// Keeps the stored header and its key, so that Fill produces the very bytes the store holds if the
// value is this text. Gives nothing when the header has the wrong size or no marker.
std::optional<ScrambledAscii> ScrambledAscii::UnderStoredKey(std::string_view asciiText, std::string_view header) {
  if (header.size() != kScrambledHeaderBytes) return std::nullopt;
  std::u16string units(kHeaderUnits, u'\0');
  for (std::size_t i = 0; i < kHeaderUnits; ++i) units[i] = UnitAt(header, i);
  const auto valueKey = ValueKeyOf(units, Installation().engineKey);
  if (!valueKey) return std::nullopt;
  return ScrambledAscii(asciiText, static_cast<std::uint16_t>(*valueKey & 0xFFFF), std::string(header));
}

namespace {

// The whole units of an ASCII text's stored form, little-endian: each is base less its byte. A
// full UID list is hundreds of kilobytes that a check turns into this form to compare it with
// the stored one, so eight units go at a time where the machine stores them as they are stored.
void PutUnits(const unsigned char* text, std::size_t units, std::uint16_t base, char* out) {
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    using Bytes8 = unsigned char __attribute__((vector_size(8)));
    using Units8 = std::uint16_t __attribute__((vector_size(16)));
    for (; i + 8 <= units; i += 8) {
      Bytes8 bytes;
      std::memcpy(&bytes, text + i, sizeof bytes);
      const Units8 values = base - __builtin_convertvector(bytes, Units8);
      std::memcpy(out + 2 * i, &values, sizeof values);
    }
  }
  for (; i < units; ++i) {
    const auto value = static_cast<std::uint16_t>(base - text[i]);
    out[2 * i] = static_cast<char>(value & 0xFF);
    out[2 * i + 1] = static_cast<char>(value >> 8);
  }
}

}  // namespace

void ScrambledAscii::Fill(std::size_t offset, std::span<char> piece) const {
  const auto unit = [&](std::size_t index) {
    return static_cast<std::uint16_t>(m_key - static_cast<unsigned char>(m_text[index]) - 1);
  };
  std::size_t at = 0;
  for (; at < piece.size() && offset + at < kScrambledHeaderBytes; ++at) piece[at] = m_header[offset + at];
  if (at == piece.size()) return;
  std::size_t body = offset + at - kScrambledHeaderBytes;  // byte offset into the enciphered text
  if (body % 2 == 1) {  // a piece that begins with the high byte of a unit
    piece[at++] = static_cast<char>(unit(body / 2) >> 8);
    ++body;
  }
  const std::size_t units = (piece.size() - at) / 2;
  PutUnits(reinterpret_cast<const unsigned char*>(m_text.data()) + body / 2, units,
           static_cast<std::uint16_t>(m_key - 1), piece.data() + at);
  at += 2 * units;
  body += 2 * units;
  if (at < piece.size()) piece[at] = static_cast<char>(unit(body / 2) & 0xFF);
}

// Comes before the first Take. A wrong size settles the comparison at once, and Take then refuses
// each piece.
bool ScrambledAsciiComparison::Expect(std::size_t storedBytes) {
  m_same = storedBytes == kScrambledHeaderBytes + 2 * m_text.size();
  return m_same;
}

bool ScrambledAsciiComparison::Take(std::string_view piece) {
  if (!m_same) return false;
  if (!m_form) {
    // The header may be spread over pieces: with pieces of 10 bytes, the first gives 10 and the
    // second 4, leaving 6 bytes of text to compare.
    const std::size_t taken = std::min(piece.size(), kScrambledHeaderBytes - m_header.size());
    m_header.append(piece.substr(0, taken));
    piece.remove_prefix(taken);
    m_offset += taken;
    if (m_header.size() < kScrambledHeaderBytes) return true;
    m_form = ScrambledAscii::UnderStoredKey(m_text, m_header);
    if (!m_form) return m_same = false;
  }
  if (piece.empty()) return true;
  // m_offset moves past the header or past text that passed this check, so the subtraction cannot
  // wrap; a longer piece would make Fill read beyond the text.
  if (piece.size() > m_form->Size() - m_offset) return m_same = false;
  m_expected.resize(piece.size());
  m_form->Fill(m_offset, m_expected);
  m_offset += piece.size();
  return m_same = std::memcmp(m_expected.data(), piece.data(), piece.size()) == 0;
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

// The separator follows each item, the last included, so splitting a joined list of one or more
// items gives an extra empty item at the end.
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

namespace {

// The separator must not be empty, as the search would then never move on.
template <class Char>
std::vector<std::basic_string_view<Char>> SplitAtSeparators(std::basic_string_view<Char> text,
                                                            std::basic_string_view<Char> separator) {
  std::vector<std::basic_string_view<Char>> items;
  if (text.empty()) return items;
  // As if one separator were appended: the piece after the last separator is an item too.
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::basic_string_view<Char>::npos; at = text.find(separator, start)) {
    items.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  // The appended separator can also complete one that the text began: a text ending in the
  // separator without its last TAB ends its last item there.
  std::basic_string_view<Char> last = text.substr(start);
  const std::basic_string_view<Char> unfinished = separator.substr(0, separator.size() - 1);
  if (last.ends_with(unfinished)) last.remove_suffix(unfinished.size());
  items.push_back(last);
  return items;
}

}  // namespace

// The views point into text, which must outlive them; SplitList copies the items instead.
std::vector<std::u16string_view> SplitListViews(std::u16string_view text) {
  return SplitAtSeparators(text, ListSeparator);
}

std::vector<std::string_view> SplitListViews(std::string_view utf8Text) {
  return SplitAtSeparators(utf8Text, AsciiListSeparator);
}

std::vector<std::u16string> SplitList(std::u16string_view text) {
  const std::vector<std::u16string_view> views = SplitListViews(text);
  return std::vector<std::u16string>(views.begin(), views.end());
}

}  // namespace ostrel::store

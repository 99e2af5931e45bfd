#pragma once
// Value scrambling and the list encoding used inside stored strings.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::store {

// Each UTF-16 unit c becomes (key - c - 1) mod 65536; only the key's low 16 bits act.
std::u16string ComplementCipher(std::u16string_view text, std::uint32_t key);
// Header "ENC" + four digits of a random per-value key (3000-7999) under the engine key,
// followed by the text under the per-value key.
std::u16string ScrambleValue(std::u16string_view text);
// Texts without the header pass through unchanged.
std::u16string UnscrambleValue(std::u16string_view stored);
// Whether stored is a whole scrambled form (header and body) of exactly this text.
bool IsScrambledText(std::u16string_view stored, std::u16string_view text);

// The same three on the stored form itself, UTF-16LE bytes, in one pass over one buffer: for
// lists as long as a mailbox, which would otherwise be copied several times over.
std::string ScrambledBytes(std::u16string_view text);
std::u16string UnscrambleBytes(std::string_view stored);
// UnscrambleBytes for a stored form already taken in as UTF-16 units (unit i from bytes 2i and
// 2i+1), deciphered in the same buffer.
std::u16string UnscrambleUnits(std::u16string units);

// UnscrambleBytes of a long stored form arriving in pieces of whole units, the first of them
// holding at least the header (as the store hands long values over): Take() gives each piece's
// share of the text, in order.
class PieceUnscrambler {
 public:
  std::u16string_view Take(std::string_view piece);

 private:
  bool m_started = false;
  std::optional<std::uint16_t> m_key;  // nothing: the value is not scrambled
  std::u16string m_units;              // the current piece's
};
bool AreScrambledBytesOf(std::string_view stored, std::u16string_view text);

// The stored form's header: "ENC" and the value key's four digits, as UTF-16LE bytes.
inline constexpr std::size_t kScrambledHeaderBytes = 14;

// Long values whose text is ASCII (the full UID list): kept as one byte per unit, half the size
// of UTF-16, and turned into or compared with their stored form piece by piece, as the store
// reads and writes such values, so that no whole copy of either form is ever made.
class ScrambledAscii {
 public:
  // A fresh value key, as ScrambleValue draws one.
  explicit ScrambledAscii(std::string_view asciiText);
  // Under the value key that a stored header (its first kScrambledHeaderBytes bytes) names;
  // nothing when the header is not one.
  static std::optional<ScrambledAscii> UnderStoredKey(std::string_view asciiText, std::string_view header);

  std::size_t Size() const { return kScrambledHeaderBytes + 2 * m_text.size(); }
  // The bytes of the stored form from offset on, as many as piece holds.
  void Fill(std::size_t offset, std::span<char> piece) const;

 private:
  ScrambledAscii(std::string_view asciiText, std::uint16_t valueKey, std::string header);
  std::string_view m_text;
  std::uint16_t m_key;
  std::string m_header;  // kScrambledHeaderBytes
};

// Stored bytes arriving in pieces, compared with the stored form of an ASCII text.
class ScrambledAsciiComparison {
 public:
  explicit ScrambledAsciiComparison(std::string_view asciiText) : m_text(asciiText) {}
  // The stored size; false when it alone tells them apart.
  bool Expect(std::size_t storedBytes);
  // The next piece; false as soon as the bytes so far differ.
  bool Take(std::string_view piece);
  // After the last piece: whether the stored bytes were the text's scrambled form.
  bool Same() const { return m_same && m_offset == 2 * m_text.size() + kScrambledHeaderBytes; }

 private:
  std::string_view m_text;
  std::string m_header;
  std::optional<ScrambledAscii> m_form;
  std::string m_expected;  // scratch for one piece
  std::size_t m_offset = 0;
  bool m_same = true;
};

// TAB "bf%%_:" TAB
inline constexpr std::u16string_view ListSeparator = u"\tbf%%_:\t";
// The same as ASCII bytes, for list texts that are ASCII held one byte per unit.
inline constexpr std::string_view AsciiListSeparator = "\tbf%%_:\t";
std::u16string JoinList(const std::vector<std::u16string>& items);
// The empty text gives no items; otherwise the pieces between separators, plus one final empty
// item when the text ends with a separator.
std::vector<std::u16string> SplitList(std::u16string_view text);
// The same items as views into text, for lists as long as a mailbox; also of a list held as
// UTF-8 (the separator is ASCII, and no ASCII byte is part of another character there).
std::vector<std::u16string_view> SplitListViews(std::u16string_view text);
std::vector<std::string_view> SplitListViews(std::string_view utf8Text);
// Appends one item and its separator, the way JoinList writes it.
void AppendListItem(std::u16string& list, std::u16string_view item);

}  // namespace ostrel::store

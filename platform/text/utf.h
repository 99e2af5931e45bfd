#pragma once
// UTF-8 <-> UTF-16 conversion. The engine keeps texts that are handled unit by unit (cipher,
// replies, digests, stored values) as UTF-16; everything from the command line, the network and
// files arrives as bytes and is converted once at the edge.
#include <cstddef>
#include <string>
#include <string_view>

namespace bf::text {

// Invalid UTF-8 never fails: each byte that does not start a valid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Lone surrogates (possible in scrambled values) become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

// Short spellings for the many call sites that cross the edge.
inline std::u16string U16(std::string_view utf8) { return Utf8ToUtf16(utf8); }
inline std::string U8(std::u16string_view utf16) { return Utf16ToUtf8(utf16); }

// Case mapping as the Windows registry and Delphi's UpperCase/LowerCase apply it: per UTF-16
// unit, simple one-to-one mappings only (no ß -> SS), surrogates unchanged.
char16_t UpperUnit(char16_t unit);
char16_t LowerUnit(char16_t unit);
std::u16string ToUpper(std::u16string_view text);
std::u16string ToLower(std::u16string_view text);
// ASCII-only variants for protocol words, command words and theme keys: only a-z and A-Z
// change, every other byte or UTF-16 unit (UTF-8 sequences, other letters) is kept as it is.
// Inline, as the mail parsers compare every keyword and item name of a reply this way.
template <class Char>
constexpr Char AsciiUpperChar(Char c) {
  return c >= Char('a') && c <= Char('z') ? static_cast<Char>(c - Char('a') + Char('A')) : c;
}
template <class Char>
constexpr Char AsciiLowerChar(Char c) {
  return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}
inline std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpperChar(c);
  return out;
}
inline std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLowerChar(c);
  return out;
}
namespace detail {
template <class Char>
constexpr bool EqualsIgnoringAsciiCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpperChar(a[i]) != AsciiUpperChar(b[i])) return false;
  }
  return true;
}
}  // namespace detail
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return detail::EqualsIgnoringAsciiCase(a, b);
}
constexpr bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  return detail::EqualsIgnoringAsciiCase(a, b);
}
constexpr bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}
constexpr bool EndsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && EqualsIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

// Spaces (and other characters <= U+0020) cut from both ends, as Delphi's Trim does.
std::u16string Trim(std::u16string_view text);
std::string Trim(std::string_view text);

// The bytes with every CR and LF removed: lines joined, the TABs and spaces after them kept.
std::string WithoutLineBreaks(std::string_view bytes);

}  // namespace bf::text

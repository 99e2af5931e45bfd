/*
 * Converts between UTF-8 and UTF-16, maps letter case unit by unit, and trims or joins text. Both
 * converters always produce output: input that forms no valid character turns into U+FFFD, so a
 * damaged text does not survive a round trip unchanged. The case functions answer ASCII directly
 * and go to one shared locale object for the rest, leaving a unit as it is when that locale cannot
 * be opened.
 */
#include "platform/text/utf.h"

#include <clocale>
#include <cwctype>
#include <locale.h>
#include <wctype.h>

namespace bf::text {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Length of the UTF-8 sequence starting with lead byte b, 0 when b cannot start one.
int SequenceLength(unsigned char b) {
  if (b < 0x80) return 1;
  // 0xC0 and 0xC1 could only start overlong forms of ASCII, and bytes above 0xF4 only values past
  // U+10FFFF, so none of them counts as a lead byte.
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 0;
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The C.UTF-8 locale carries Unicode's simple case mappings; opened only when a non-ASCII unit
// needs mapping, so ASCII-only runs never touch the locale files.
locale_t CaseLocale() {
  // Initialised once, on the first call, and kept for the life of the process. A failed newlocale
  // leaves 0 here for good, with no second try, so callers must test for 0.
  static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = SequenceLength(lead);
    if (length == 1) {
      out.push_back(lead);
      ++i;
      continue;
    }
    bool valid = length > 0 && i + length <= utf8.size();
    char32_t cp = 0;
    if (valid) {
      // The mask strips the length bits from the lead byte: 0x1F remains for two bytes, 0x0F for
      // three and 0x07 for four.
      cp = lead & (0x7F >> length);
      for (int k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(utf8[i + k]);
        if (!IsContinuation(b)) {
          valid = false;
          break;
        }
        cp = (cp << 6) | (b & 0x3F);
      }
    }
    // Overlong forms, surrogates and values past U+10FFFF are invalid.
    if (valid && ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                  (cp >= 0xD800 && cp <= 0xDFFF)))
      valid = false;
    if (!valid) {
      out.push_back(kReplacement);
      // Only one byte is skipped, so the bytes after a bad lead are examined again and a good
      // character among them is kept: E2 82 41 gives U+FFFD, U+FFFD, "A".
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600 here; its upper ten bits give 0xD83D and its lower ten 0xDE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += length;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      // The inverse of the split in Utf8ToUtf16. The extra step of i below consumes the low
      // surrogate, which would otherwise be written again as U+FFFD.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

char16_t UpperUnit(char16_t unit) {
  if (unit < 0x80) return (unit >= 'a' && unit <= 'z') ? unit - 32 : unit;
  // Half of a pair is no character by itself, so characters above U+FFFF keep their case.
  if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
  const locale_t locale = CaseLocale();
  if (locale == static_cast<locale_t>(0)) return unit;
  const wint_t mapped = towupper_l(unit, locale);
  // A mapping that does not fit one unit is dropped, which keeps the text's length the same.
  return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : unit;
}

char16_t LowerUnit(char16_t unit) {
  if (unit < 0x80) return (unit >= 'A' && unit <= 'Z') ? unit + 32 : unit;
  if (unit >= 0xD800 && unit <= 0xDFFF) return unit;
  const locale_t locale = CaseLocale();
  if (locale == static_cast<locale_t>(0)) return unit;
  const wint_t mapped = towlower_l(unit, locale);
  return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : unit;
}

std::u16string ToUpper(std::u16string_view text) {
  std::u16string out(text);
  for (auto& unit : out) unit = UpperUnit(unit);
  return out;
}

std::u16string ToLower(std::u16string_view text) {
  std::u16string out(text);
  for (auto& unit : out) unit = LowerUnit(unit);
  return out;
}

namespace {
// Units are compared as unsigned values: where char is signed, UTF-8 bytes from 0x80 up would be
// negative and would be cut off as if they were blanks.
template <class View>
View TrimView(View text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<typename View::value_type>>(text[begin])) <= 0x20) ++begin;
  while (end > begin && static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<typename View::value_type>>(text[end - 1])) <= 0x20) --end;
  // For a text of blanks only, begin has reached end, and the view is empty.
  return text.substr(begin, end - begin);
}
}  // namespace

std::u16string Trim(std::u16string_view text) { return std::u16string(TrimView(text)); }
std::string Trim(std::string_view text) { return std::string(TrimView(text)); }

std::string WithoutLineBreaks(std::string_view bytes) {
  std::string joined;
  joined.reserve(bytes.size());
  for (const char c : bytes)
    if (c != '\r' && c != '\n') joined += c;
  return joined;
}

}  // namespace bf::text

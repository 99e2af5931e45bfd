#include "platform/text/codepage.h"

#include <array>

#include "platform/text/utf.h"

namespace bf::text {

namespace {

// Windows-1252 bytes 0x80-0x9F; 0 marks the five bytes the code page leaves undefined, which
// decode to the C1 control of the same value (as Windows does).
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t DecodeByte(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F && kHighControls[b - 0x80] != 0) return kHighControls[b - 0x80];
  return b;
}

int EncodeUnit(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return unit;
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == unit) return static_cast<int>(0x80 + i);
  // The undefined bytes round-trip as their C1 controls.
  if (unit >= 0x80 && unit <= 0x9F && kHighControls[unit - 0x80] == 0) return unit;
  return -1;
}

}  // namespace

std::string ToCp1252(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // A surrogate pair is one character and becomes one "?".
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF)
      ++i;
    const int byte = EncodeUnit(unit);
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
  }
  return out;
}

std::u16string FromCp1252(std::string_view bytes) {
  std::u16string out(bytes.size(), u'\0');
  FromCp1252Into(bytes, out.data());
  return out;
}

void FromCp1252Into(std::string_view bytes, char16_t* out) {
  for (const char c : bytes) *out++ = DecodeByte(static_cast<unsigned char>(c));
}

std::string Utf8ToCp1252(std::string_view utf8) { return ToCp1252(Utf8ToUtf16(utf8)); }
std::string Cp1252ToUtf8(std::string_view bytes) { return Utf16ToUtf8(FromCp1252(bytes)); }

std::string LowBytes(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char16_t unit : text) out.push_back(static_cast<char>(unit & 0xFF));
  return out;
}

}  // namespace bf::text

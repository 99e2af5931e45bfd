#include "engine/accounts/number_text.h"

#include <string>

namespace ostrel::accounts {

namespace {

int DigitValue(char16_t unit, int base) {
  int value = -1;
  if (unit >= u'0' && unit <= u'9') value = unit - u'0';
  else if (unit >= u'a' && unit <= u'f') value = unit - u'a' + 10;
  else if (unit >= u'A' && unit <= u'F') value = unit - u'A' + 10;
  return value < base ? value : -1;
}

}  // namespace

std::int32_t ReadLenientInteger(std::u16string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == u' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  int base = 10;
  if (at < text.size() && text[at] == u'$') {
    base = 16;
    ++at;
  } else if (at + 1 < text.size() && text[at] == u'0' && (text[at + 1] == u'x' || text[at + 1] == u'X')) {
    base = 16;
    at += 2;
  }
  // Decimal may reach 2^31 only as a negative number; hexadecimal covers the 32 bits.
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t magnitude = 0;
  for (; at < text.size(); ++at) {
    const int digit = DigitValue(text[at], base);
    if (digit < 0) break;
    const std::uint64_t next = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    if (next > limit) break;
    magnitude = next;
  }
  const auto bits = static_cast<std::uint32_t>(magnitude);
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

std::u16string DecimalText(std::int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace ostrel::accounts

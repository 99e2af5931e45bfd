/*
 * Reads a UTF-16 text once from left to right: spaces, one sign, a base prefix, then digits until
 * one does not belong to the base. The digits build up an unsigned magnitude in 64 bits, and the
 * overflow mode decides where that magnitude stops growing. The sign is applied only at the end,
 * so the lowest 32-bit value needs no special parsing.
 */
#include "platform/text/leading_integer.h"

#include <limits>

namespace bf::text {

std::int32_t ReadLeadingInteger(std::u16string_view text, NumberOverflow overflow) {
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
  const bool clamp = overflow == NumberOverflow::Clamp;
  // Stopping: decimal reaches 2^31 only as a negative number; hexadecimal covers the 32 bits.
  // Clamping: anything past 2^31 is clamped anyway, so accumulating stops there.
  const std::uint64_t limit = clamp ? 0x80000000ull : base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t magnitude = 0;
  for (; at < text.size(); ++at) {
    const int digit = detail::DigitValue(text[at], static_cast<unsigned>(base));
    if (digit < 0) break;
    // Before this step magnitude is at most 0xFFFFFFFF, so one more digit in base 16 cannot
    // overflow 64 bits and the comparison with limit is exact.
    const std::uint64_t next = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    if (next > limit) {
      // With StopBeforeDigit, "2147483648" ends before its last digit and reads 214748364.
      if (!clamp) break;
      magnitude = limit;  // the rest of the digits keep it clamped
      continue;
    }
    magnitude = next;
  }
  if (clamp) {
    if (negative) return magnitude >= 0x80000000ull ? std::numeric_limits<std::int32_t>::min()
                                                    : -static_cast<std::int32_t>(magnitude);
    return magnitude > 0x7FFFFFFFull ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(magnitude);
  }
  const auto bits = static_cast<std::uint32_t>(magnitude);
  // Negating as unsigned wraps instead of overflowing, so a magnitude of 0x80000000 gives the
  // minimum; "$FFFFFFFF" becomes -1 through the same cast.
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

}  // namespace bf::text

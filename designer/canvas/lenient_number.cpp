/*
 * Number helpers that return an int for whatever they are given: text is read as far as it makes
 * sense, and results outside the int range stop at its ends.
 */
#include "designer/canvas/lenient_number.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace kestrine::canvas {
namespace {

// Returns -1 for a character that is no digit in this base: "a" is 10 in base 16 but fails the
// final test in base 10.
int DigitValue(QChar c, int base) {
  const char16_t u = c.unicode();
  int digit = -1;
  if (u >= u'0' && u <= u'9') digit = u - u'0';
  else if (u >= u'a' && u <= u'f') digit = u - u'a' + 10;
  else if (u >= u'A' && u <= u'F') digit = u - u'A' + 10;
  return digit < base ? digit : -1;
}

int Clamp(std::int64_t value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace

// Reads leading spaces, one sign, an optional $ or 0x, then digits up to the first other
// character. "12px" gives 12, " -$1F" gives -31, and "" or "abc" gives 0.
int ReadLenientNumber(QStringView text) {
  qsizetype at = 0;
  while (at < text.size() && text[at] == u' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
    negative = text[at] == u'-';
    ++at;
  }
  int base = 10;
  if (at < text.size() && text[at] == u'$') {
    base = 16;
    ++at;
  } else if (at + 1 < text.size() && text[at] == u'0' && (text[at + 1] == u'x' || text[at + 1] == u'X')) {
    base = 16;
    at += 2;
  }
  // Accumulating beyond this only moves further past the clamp; stop to avoid overflow.
  constexpr std::int64_t kSaturated = std::int64_t{1} << 40;
  std::int64_t value = 0;
  for (; at < text.size(); ++at) {
    const int digit = DigitValue(text[at], base);
    if (digit < 0) break;
    if (value < kSaturated) value = value * base + digit;
  }
  return Clamp(negative ? -value : value);
}

int RoundHalfEven(double value) {
  // NaN and the infinities become 0; they are not clamped.
  if (!std::isfinite(value)) return 0;
  // nearbyint follows the default rounding mode, which is round-half-to-even.
  const double rounded = std::nearbyint(value);
  if (rounded > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (rounded < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

// Halves in integers: 3 gives 2 (from 1.5), 5 gives 2 (from 2.5) and -3 gives -2.
int HalfRoundedEven(int value) {
  const std::int64_t v = value;
  std::int64_t half = v / 2;  // truncated towards zero
  if (v % 2 != 0 && half % 2 != 0) half += v > 0 ? 1 : -1;  // .5 goes to the even neighbour
  return static_cast<int>(half);
}

}  // namespace kestrine::canvas

#include "designer/model/lenient_number.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "designer/model/utf16_units.h"
#include "platform/text/leading_integer.h"

namespace kestrine::canvas {

int ReadLenientNumber(QStringView text) {
  return bf::text::ReadLeadingInteger(document::Utf16Units(text), bf::text::NumberOverflow::Clamp);
}

int RoundHalfEven(double value) {
  if (!std::isfinite(value)) return 0;
  // nearbyint follows the default rounding mode, which is round-half-to-even.
  const double rounded = std::nearbyint(value);
  if (rounded > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (rounded < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

int HalfRoundedEven(int value) {
  const std::int64_t v = value;
  std::int64_t half = v / 2;  // truncated towards zero
  if (v % 2 != 0 && half % 2 != 0) half += v > 0 ? 1 : -1;  // .5 goes to the even neighbour
  return static_cast<int>(half);
}

}  // namespace kestrine::canvas

#pragma once
// Lenient number reading, as settings and theme values are read: never failing, taking the
// leading number of the text and ignoring the rest.
#include <cstdint>
#include <string_view>

namespace bf::text {

// What happens to a number beyond the signed 32-bit range.
enum class NumberOverflow {
  StopBeforeDigit,  // the digits that still fit make the number (hexadecimal may use all 32 bits)
  Clamp,            // the number is clamped to the range
};

// Skips leading spaces, takes one optional sign, then decimal digits, or hexadecimal digits after
// "$" or "0x". Text without a leading number reads 0.
std::int32_t ReadLeadingInteger(std::u16string_view text, NumberOverflow overflow);

}  // namespace bf::text

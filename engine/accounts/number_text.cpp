/*
 * Converts between numbers and UTF-16 text: parsing stops before a digit that would overflow, and
 * std::to_string output is widened character by character.
 */
#include "engine/accounts/number_text.h"

#include <string>

#include "platform/text/leading_integer.h"

namespace ostrel::accounts {

std::int32_t ReadLenientInteger(std::u16string_view text) {
  return bf::text::ReadLeadingInteger(text, bf::text::NumberOverflow::StopBeforeDigit);
}

std::u16string DecimalText(std::int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace ostrel::accounts

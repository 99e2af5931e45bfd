#pragma once
// Reading numbers from text, two ways:
// - leniently, as settings and theme values are read: never failing, taking the leading number
//   of the text and ignoring the rest;
// - strictly, as protocol numbers, command operands and configuration are read: the whole text
//   is the number, or there is none.
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

namespace bf::text {

// What happens to a number beyond the signed 32-bit range.
enum class NumberOverflow {
  StopBeforeDigit,  // the digits that still fit make the number (hexadecimal may use all 32 bits)
  Clamp,            // the number is clamped to the range
};

// Skips leading spaces, takes one optional sign, then decimal digits, or hexadecimal digits after
// "$" or "0x". Text without a leading number reads 0.
std::int32_t ReadLeadingInteger(std::u16string_view text, NumberOverflow overflow);

namespace detail {

// The value of an ASCII digit in the base, or -1. Other scripts' digits (fullwidth, Arabic-Indic)
// are not digits here: no protocol or file this system reads writes numbers with them.
template <class Char>
constexpr int DigitValue(Char unit, unsigned base) {
  const auto code = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(unit));
  if (base <= 10) return code - '0' < base ? static_cast<int>(code - '0') : -1;
  int value = -1;
  if (code >= '0' && code <= '9') value = static_cast<int>(code - '0');
  else if (code >= 'a' && code <= 'z') value = static_cast<int>(code - 'a') + 10;
  else if (code >= 'A' && code <= 'Z') value = static_cast<int>(code - 'A') + 10;
  return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

// The magnitude the digits spell, or nullopt at a non-digit; Checked also at a magnitude beyond
// limit.
template <bool Checked, class Magnitude, class Char>
constexpr std::optional<Magnitude> DigitsMagnitude(std::basic_string_view<Char> text, unsigned base, Magnitude limit) {
  // Past cutoff, or at it with a digit above the limit's last one, the next step would overflow.
  const Magnitude cutoff = limit / base;
  const auto lastDigit = static_cast<int>(limit % base);
  Magnitude magnitude = 0;
  for (const Char unit : text) {
    const int digit = DigitValue(unit, base);
    if (digit < 0) return std::nullopt;
    if constexpr (Checked) {
      if (magnitude > cutoff || (magnitude == cutoff && digit > lastDigit)) return std::nullopt;
    }
    magnitude = static_cast<Magnitude>(magnitude * base + static_cast<Magnitude>(digit));
  }
  return magnitude;
}

template <std::integral Number, class Char>
constexpr std::optional<Number> ParseWhole(std::basic_string_view<Char> text, unsigned base) {
  using Magnitude = std::make_unsigned_t<Number>;
  bool negative = false;
  if constexpr (std::is_signed_v<Number>) {
    if (!text.empty() && (text.front() == Char('+') || text.front() == Char('-'))) {
      negative = text.front() == Char('-');
      text.remove_prefix(1);
    }
  }
  // The most negative value has one more unit of magnitude than the most positive one.
  const Magnitude limit = static_cast<Magnitude>(std::numeric_limits<Number>::max()) + (negative ? 1u : 0u);
  if (text.empty()) return std::nullopt;
  // So few decimal digits cannot overflow: most numbers a protocol sends are read without the
  // check (a listing of a large mailbox is tens of thousands of them).
  const bool fits = base == 10 && text.size() <= static_cast<std::size_t>(std::numeric_limits<Number>::digits10);
  const std::optional<Magnitude> magnitude =
      fits ? DigitsMagnitude<false>(text, base, limit) : DigitsMagnitude<true>(text, base, limit);
  if (!magnitude) return std::nullopt;
  if (!negative) return static_cast<Number>(*magnitude);
  return static_cast<Number>(Magnitude{0} - *magnitude);  // two's complement: exact down to the minimum
}

}  // namespace detail

// Strict reading. The text holds ASCII digits only and every character is used: no spaces, no
// prefix; leading zeros are fine. A signed Number takes one leading "+" or "-", an unsigned one
// no sign at all. nullopt for anything else, and for a number beyond Number's range.
template <std::integral Number>
constexpr std::optional<Number> ParseDecimal(std::string_view text) {
  return detail::ParseWhole<Number>(text, 10);
}
template <std::integral Number>
constexpr std::optional<Number> ParseDecimal(std::u16string_view text) {
  return detail::ParseWhole<Number>(text, 10);
}
// The same with the digits 0-9, a-f and A-F; a "0x" prefix is the caller's to take off.
template <std::integral Number>
constexpr std::optional<Number> ParseHexadecimal(std::string_view text) {
  return detail::ParseWhole<Number>(text, 16);
}
template <std::integral Number>
constexpr std::optional<Number> ParseHexadecimal(std::u16string_view text) {
  return detail::ParseWhole<Number>(text, 16);
}

// The run of ASCII decimal digits the text begins with; empty when it begins with none.
template <class Char>
constexpr std::basic_string_view<Char> LeadingDigits(std::basic_string_view<Char> text) {
  std::size_t length = 0;
  while (length < text.size() && text[length] >= Char('0') && text[length] <= Char('9')) ++length;
  return text.substr(0, length);
}

// True for one or more of the digits 0-9, a-f and A-F and nothing else, however many.
constexpr bool IsHexadecimalDigits(std::u16string_view text) {
  if (text.empty()) return false;
  for (const char16_t unit : text) {
    if (detail::DigitValue(unit, 16) < 0) return false;
  }
  return true;
}

// True for one or more ASCII decimal digits and nothing else, however many: for grammars where a
// run of digits is a number even when it is too large to be read.
constexpr bool IsDecimalDigits(std::string_view text) {
  return !text.empty() && LeadingDigits(text).size() == text.size();
}
constexpr bool IsDecimalDigits(std::u16string_view text) {
  return !text.empty() && LeadingDigits(text).size() == text.size();
}

}  // namespace bf::text

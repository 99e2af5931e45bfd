/*
 * Parses hexadecimal theme colours and does the per-component arithmetic that tints and blends the
 * frame's pixels. Each colour is unpacked into red, green and blue, worked on separately and
 * packed again by MakeColor, so one component never carries into the next.
 */
#include "engine/themes/frame_colors.h"

#include <algorithm>
#include <cmath>

namespace ostrel::themes {

std::int32_t HexColorValue(std::u16string_view text) {
  constexpr std::u16string_view kDigits = u"0123456789ABCDEF";
  constexpr std::size_t kMostDigits = 8;
  // Unsigned arithmetic wraps like the 32-bit sum it stands for.
  std::uint32_t value = 0;
  for (char16_t c : text.substr(0, kMostDigits)) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    const std::size_t digit = kDigits.find(c);
    // 0xFFFFFFFF is -1 modulo 2^32, so "1G" gives 1 * 16 - 1 = 15.
    value = value * 16 + (digit == std::u16string_view::npos ? 0xFFFFFFFFu : static_cast<std::uint32_t>(digit));
  }
  return static_cast<std::int32_t>(value);
}

Color ThemeColor(std::u16string_view hex) {
  const auto value = static_cast<std::uint32_t>(HexColorValue(hex));
  // MakeColor masks each argument to eight bits, so the shifts need no masks: "FF8000" becomes
  // 0x0080FF.
  return MakeColor(value >> 16, value >> 8, value);
}

Color TintColor(Color c, Color piecePixel) {
  if (piecePixel == kWhite || piecePixel == kMagenta) return piecePixel;
  // A grey pixel has three equal components, so red alone gives its level.
  const std::uint32_t grey = Red(piecePixel);
  auto lighten = [grey](std::uint32_t component) { return std::min<std::uint32_t>(component + grey, 255); };
  return MakeColor(lighten(Red(c)), lighten(Green(c)), lighten(Blue(c)));
}

Color MixColor(Color a, Color b, double t) {
  auto mix = [t](std::uint32_t x, std::uint32_t y) {
    // The subtraction is done in double because an unsigned x - y would wrap: 10 and 20 at t =
    // 0.25 give 17.5, cut to 17.
    const double mixed = std::trunc((static_cast<double>(x) - static_cast<double>(y)) * t + static_cast<double>(y));
    return static_cast<std::uint32_t>(std::clamp(mixed, 0.0, 255.0));
  };
  return MakeColor(mix(Red(a), Red(b)), mix(Green(a), Green(b)), mix(Blue(a), Blue(b)));
}

}  // namespace ostrel::themes

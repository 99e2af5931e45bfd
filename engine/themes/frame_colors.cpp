#include "engine/themes/frame_colors.h"

#include <algorithm>
#include <cmath>

#include "platform/text/utf.h"

namespace ostrel::themes {

std::int32_t HexColorValue(std::u16string_view text) {
  constexpr std::u16string_view kDigits = u"0123456789ABCDEF";
  constexpr std::size_t kMostDigits = 8;
  // Not ParseHexadecimal: a character that is no digit counts as -1 and the sum goes on, wrapping
  // round 32 bits as the sum it stands for does, so "1G" is 15. Unsigned arithmetic wraps so.
  std::uint32_t value = 0;
  for (const char16_t c : text.substr(0, kMostDigits)) {
    const std::size_t digit = kDigits.find(bf::text::AsciiUpperChar(c));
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

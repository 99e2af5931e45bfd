#pragma once
// Colours of the background builder, held as red + green * 256 + blue * 65536 like the values of
// the stock frame pieces.
#include <cstdint>
#include <string_view>

namespace ostrel::themes {

using Color = std::uint32_t;

inline constexpr Color kWhite = 0xFFFFFF;
inline constexpr Color kBlack = 0x000000;
inline constexpr Color kMagenta = 0xFF00FF;  // the key: pixels the frame's fill colour replaces

constexpr std::uint32_t Red(Color c) { return c & 0xFF; }
constexpr std::uint32_t Green(Color c) { return (c >> 8) & 0xFF; }
constexpr std::uint32_t Blue(Color c) { return (c >> 16) & 0xFF; }
constexpr Color MakeColor(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return (red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16;
}

// Hexadecimal text as a number: the first eight characters, letters folded to upper case, each
// non-digit counting -1; empty text is 0. "RRGGBB" puts red in bits 16-23.
std::int32_t HexColorValue(std::u16string_view text);
// A theme colour RRGGBB as a builder colour (red and blue swapped, low 24 bits).
Color ThemeColor(std::u16string_view hex);

// A grey piece pixel lightens the colour by its grey level, each component capped at 255;
// white and the key colour stay as they are.
Color TintColor(Color c, Color piecePixel);
// Each component trunc((a - b) * t + b).
Color MixColor(Color a, Color b, double t);

}  // namespace ostrel::themes

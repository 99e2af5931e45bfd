#pragma once
// A picture as the engine hands it to the PNG codec: 8-bit red, green, blue and alpha per pixel,
// rows from top to bottom without padding.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bf::image {

struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  RgbaPicture() = default;
  RgbaPicture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4) {}

  std::uint8_t* Row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width * 4; }
  const std::uint8_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width * 4; }
};

}  // namespace bf::image

#pragma once
// The background of an "automatic" theme: the stock frame's nine pieces tinted with the theme's
// top colour, stretched to the gadget's size, and the inside filled with the top colour above
// half height and the bottom colour below it. Works on whole rows of pixels.
//
// Docked, the frame adds 7 pixels to each side's sum (W = width + 7, H = height + 7) and every
// white pixel takes the fill colour, with the half-height row in the bottom colour from column 5
// to W - 7. Undocked (W = width + 23, H = height + 19) the fill is a light gloss with darker sides
// that narrow or widen linearly from row 19, on rows 18 to H - 18 only.
//
// Sizes the stock frame does not cover: below 28 pixels in a direction the corners do not fit
// side by side, so each of the two corners of that direction shows its outer half (the left
// corner the first W - W div 2 columns, the right corner the rest). An undocked height of exactly
// 37 has no slope (the formula's divisor is H - 37): the sides keep their base width.
#include <cstdint>
#include <optional>

#include "engine/themes/frame_colors.h"
#include "engine/themes/stack_data.h"
#include "platform/image/picture.h"

namespace ostrel::themes {

// Backgrounds are a few hundred pixels a side; a larger request is refused before allocating.
inline constexpr int kMaxBackgroundSide = 8192;
inline constexpr std::int64_t kMaxBackgroundPixels = 16 << 20;

enum class FrameMode { kDocked, kUndocked };

struct BackgroundRequest {
  Color top = 0;
  Color bottom = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  FrameMode mode = FrameMode::kDocked;
};

// The picture a request makes: its width and height with the frame added.
struct PictureSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};
PictureSize PictureSizeOf(const BackgroundRequest& request);
// Past kMaxBackgroundSide or kMaxBackgroundPixels.
bool TooLargeForBackground(const PictureSize& size);

// Nullopt when a size is not positive or the picture would be too large: nothing is drawn.
std::optional<bf::image::RgbaPicture> BuildBackground(const StackData& pieces, const BackgroundRequest& request);

}  // namespace ostrel::themes

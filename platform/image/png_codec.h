#pragma once
// PNG encoding and decoding over libpng. Linked into the image part (and into tests and fuzz
// targets that need the codec in their own process), never into the engine core.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/status.h"
#include "platform/image/picture.h"

namespace bf::image {

// Pictures this system reads are frame sources and backgrounds of a few hundred pixels a side;
// a bigger header is refused before any pixel memory is allocated.
inline constexpr std::uint32_t kMaxDecodedSide = 8192;
inline constexpr std::uint64_t kMaxDecodedPixels = 16u << 20;  // 64 MiB of RGBA
// Larger pictures are not written either: the same bound keeps the encoder's buffer sane.
inline constexpr std::uint64_t kMaxEncodedPixels = 64u << 20;

// A failure says why: a picture out of the size limits, or libpng's own message.
Result<std::string> EncodeRgbaPng(const RgbaPicture& picture);
Result<RgbaPicture> DecodeRgbaPng(std::string_view bytes);

}  // namespace bf::image

// Uses libpng's simplified API: it keeps libpng's setjmp/longjmp inside the library, so no C++
// object is ever jumped over.
#include "platform/image/png_codec.h"

#include <png.h>

#include <cstring>

namespace bf::image {

namespace {

// Owns the library's state behind one png_image.
class PngImage {
 public:
  PngImage() {
    std::memset(&m_image, 0, sizeof m_image);
    m_image.version = PNG_IMAGE_VERSION;
  }
  ~PngImage() { png_image_free(&m_image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;

  png_image* operator->() { return &m_image; }
  png_image* get() { return &m_image; }
  std::string Message() const { return m_image.message[0] ? m_image.message : "unknown PNG error"; }

 private:
  png_image m_image;
};

// Pictures come from the caller's files or drawing: what cannot be coded is our side's matter.
Status Fail(std::string message) { return {ErrorKind::kLocal, std::move(message)}; }

}  // namespace

Result<std::string> EncodeRgbaPng(const RgbaPicture& picture) {
  const std::uint64_t pixelCount = static_cast<std::uint64_t>(picture.width) * static_cast<std::uint64_t>(picture.height);
  if (picture.width <= 0 || picture.height <= 0 || pixelCount > kMaxEncodedPixels)
    return Fail("picture size out of range");
  if (picture.pixels.size() != pixelCount * 4) return Fail("picture buffer does not match its size");

  PngImage image;
  image->width = static_cast<png_uint_32>(picture.width);
  image->height = static_cast<png_uint_32>(picture.height);
  image->format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // First pass measures, second writes.
  if (!png_image_write_to_memory(image.get(), nullptr, &size, 0, picture.pixels.data(), 0, nullptr))
    return Fail(image.Message());
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(image.get(), bytes.data(), &size, 0, picture.pixels.data(), 0, nullptr))
    return Fail(image.Message());
  bytes.resize(size);
  return bytes;
}

Result<RgbaPicture> DecodeRgbaPng(std::string_view bytes) {
  PngImage image;
  if (!png_image_begin_read_from_memory(image.get(), bytes.data(), bytes.size())) return Fail(image.Message());
  const std::uint64_t pixelCount = static_cast<std::uint64_t>(image->width) * image->height;
  if (image->width == 0 || image->height == 0 || image->width > kMaxDecodedSide || image->height > kMaxDecodedSide ||
      pixelCount > kMaxDecodedPixels)
    return Fail("picture too large");
  image->format = PNG_FORMAT_RGBA;
  RgbaPicture decoded(static_cast<int>(image->width), static_cast<int>(image->height));
  if (!png_image_finish_read(image.get(), nullptr, decoded.pixels.data(), 0, nullptr))
    return Fail(image.Message());
  return decoded;
}

}  // namespace bf::image

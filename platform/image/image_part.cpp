// The loadable image part: its one entry point hands the engine the codec.
#include "platform/image/image_codec.h"
#include "platform/image/png_codec.h"

namespace {

class PngCodec final : public bf::image::ImageCodec {
 public:
  bf::Result<std::string> EncodePng(const bf::image::RgbaPicture& picture) override {
    return bf::image::EncodeRgbaPng(picture);
  }
  bf::Result<bf::image::RgbaPicture> DecodePng(std::string_view bytes) override {
    return bf::image::DecodeRgbaPng(bytes);
  }
};

}  // namespace

extern "C" [[gnu::visibility("default")]] bf::image::ImageCodec* bf_image_codec_v2() {
  static PngCodec codec;
  return &codec;
}

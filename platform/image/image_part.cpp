// The loadable image part: its one entry point hands the engine the codec.
#include "platform/image/image_codec.h"
#include "platform/image/png_codec.h"

namespace {

class PngCodec final : public bf::image::ImageCodec {
 public:
  bool EncodePng(const bf::image::RgbaPicture& picture, std::string& bytes, std::string* error) override {
    return bf::image::EncodeRgbaPng(picture, bytes, error);
  }
  bool DecodePng(std::string_view bytes, bf::image::RgbaPicture& picture, std::string* error) override {
    return bf::image::DecodeRgbaPng(bytes, picture, error);
  }
};

}  // namespace

extern "C" [[gnu::visibility("default")]] bf::image::ImageCodec* bf_image_codec_v1() {
  static PngCodec codec;
  return &codec;
}

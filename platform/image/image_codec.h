#pragma once
// PNG reading and writing as the engine sees it. libpng and zlib live in the loadable part
// ostrel_image.so beside the engine, so that commands without pictures never load them; this
// header and the loader link nothing heavy.
#include <string>
#include <string_view>

#include "platform/base/status.h"
#include "platform/image/picture.h"

namespace bf::image {

// File name of the part and its one exported C function (returns ImageCodec*). The version in
// the name keeps an engine from calling a part built for another interface.
inline constexpr const char* kImagePartFile = "ostrel_image.so";
inline constexpr const char* kImagePartEntry = "bf_image_codec_v2";

class ImageCodec {
 public:
  // The bytes of an RGBA PNG, 8 bits per component; a failure says why it cannot be made.
  virtual Result<std::string> EncodePng(const RgbaPicture& picture) = 0;
  // Any PNG, converted to 8-bit RGBA; a failure says why for a broken or oversized one.
  virtual Result<RgbaPicture> DecodePng(std::string_view bytes) = 0;

 protected:
  ~ImageCodec() = default;  // the part owns its one instance for the life of the process
};

// Opens the part on first use; a failure says why it is missing or broken.
Result<ImageCodec*> Codec();

}  // namespace bf::image

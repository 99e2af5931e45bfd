#pragma once
// PNG reading and writing as the engine sees it. libpng and zlib live in the loadable part
// ostrel_image.so beside the engine, so that commands without pictures never load them; this
// header and the loader link nothing heavy.
#include <string>
#include <string_view>

#include "platform/image/picture.h"

namespace bf::image {

// File name of the part and its one exported C function (returns ImageCodec*). The version in
// the name keeps an engine from calling a part built for another interface.
inline constexpr const char* kImagePartFile = "ostrel_image.so";
inline constexpr const char* kImagePartEntry = "bf_image_codec_v1";

class ImageCodec {
 public:
  // An RGBA PNG, 8 bits per component. False (and error says why) when it cannot be made.
  virtual bool EncodePng(const RgbaPicture& picture, std::string& bytes, std::string* error) = 0;
  // Any PNG, converted to 8-bit RGBA. False (and error says why) for a broken or oversized one.
  virtual bool DecodePng(std::string_view bytes, RgbaPicture& picture, std::string* error) = 0;

 protected:
  ~ImageCodec() = default;  // the part owns its one instance for the life of the process
};

// Opens the part on first use. Null when it is missing or broken; error (if given) says why.
ImageCodec* Codec(std::string* error = nullptr);

}  // namespace bf::image

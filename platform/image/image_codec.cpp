// The light half of the image layer: opens the PNG part on first use.
#include "platform/image/image_codec.h"

#include "platform/os/loadable.h"

namespace bf::image {

ImageCodec* Codec(std::string* error) {
  static std::string loadError;
  static ImageCodec* const codec = bf::os::LoadPart<ImageCodec>(kImagePartFile, kImagePartEntry, &loadError);
  if (!codec && error) *error = loadError;
  return codec;
}

}  // namespace bf::image

// The light half of the image layer: opens the PNG part on first use.
#include "platform/image/image_codec.h"

#include "platform/os/loadable.h"

namespace bf::image {

ImageCodec* Codec(std::string* error) {
  const Result<ImageCodec*> codec = bf::os::LoadPartOnce<ImageCodec>(kImagePartFile, kImagePartEntry);
  if (codec) return *codec;
  if (error) *error = codec.message();
  return nullptr;
}

}  // namespace bf::image

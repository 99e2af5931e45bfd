// The light half of the image layer: opens the PNG part on first use.
#include "platform/image/image_codec.h"

#include "platform/os/loadable.h"

namespace bf::image {

Result<ImageCodec*> Codec() { return bf::os::LoadPartOnce<ImageCodec>(kImagePartFile, kImagePartEntry); }

}  // namespace bf::image

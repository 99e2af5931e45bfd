// Fuzz target: any bytes as BUILDDB's corner2.png. Decoding must refuse broken or oversized
// pictures cleanly; a decoded picture must cut into a data file that reads back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/themes/stack_data.h"
#include "platform/image/png_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel::themes;
  const bf::Result<bf::image::RgbaPicture> decoded =
      bf::image::DecodeRgbaPng(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!decoded) return 0;
  const bf::image::RgbaPicture& picture = *decoded;
  if (picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) std::abort();
  const auto pieces = CutStackData(picture);
  if (!pieces) return 0;
  const std::string bytes = SerializeStackData(*pieces);
  const auto again = ParseStackData(bytes);
  if (bytes.size() != kStackDataBytes || !again || SerializeStackData(*again) != bytes) std::abort();
  return 0;
}

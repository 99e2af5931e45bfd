// BUILDBACKGROUND and BUILDDB.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/run/dialogs.h"
#include "engine/run/standard_error.h"
#include "engine/store/installation.h"
#include "engine/themes/background_builder.h"
#include "engine/themes/background_output.h"
#include "engine/themes/stack_data.h"
#include "engine/themes/theme_commands.h"
#include "platform/image/image_codec.h"
#include "platform/os/atomic_file.h"
#include "platform/text/leading_integer.h"
#include "platform/text/utf.h"

namespace ostrel::themes {

namespace {

constexpr const char* kDockedData = "StackDataBeta.bfpack";
constexpr const char* kUndockedData = "StackData.bfpack";
constexpr const char* kSourcePicture = "corner2.png";
constexpr const char* kMadeData = "StackDataBeta.bfpack";
constexpr std::u16string_view kNoSourceMessage =
    u"This function can be called only in debug-mode. Call Ostrel_BuildDB(); failed, not entry point";

enum Argument { kTopColor = 2, kBottomColor, kWidth, kHeight, kOutputPath, kMode };

// The stock frame of a mode. A missing or short file is an I/O error: the command fails as any
// failing command does, before anything is drawn.
StackData ReadStackData(const char* file) {
  const std::string path = store::EngineFolder() + file;
  std::string bytes;
  if (!bf::os::ReadWholeFile(path, bytes)) throw std::runtime_error(std::string("I/O error: cannot read ") + path);
  auto pieces = ParseStackData(bytes);
  if (!pieces) throw std::runtime_error(std::string("I/O error: read beyond end of file ") + path);
  return *pieces;
}

// A whole number as text; anything else (junk, overflow, empty) is 0.
std::int64_t WholeNumber(std::string_view text) { return bf::text::ParseDecimal<std::int32_t>(text).value_or(0); }

}  // namespace

void RunBuildBackground(run::Run& run) {
  const bool docked = !run.CommandArgument(kMode).empty();
  const StackData pieces = ReadStackData(docked ? kDockedData : kUndockedData);

  BackgroundRequest request;
  request.width = WholeNumber(run.CommandArgumentUtf8(kWidth));
  request.height = WholeNumber(run.CommandArgumentUtf8(kHeight));
  request.top = ThemeColor(run.CommandArgument(kTopColor));
  request.bottom = ThemeColor(run.CommandArgument(kBottomColor));
  request.mode = docked ? FrameMode::kDocked : FrameMode::kUndocked;
  const auto picture = BuildBackground(pieces, request);
  if (!picture) {
    // Sizes that are no numbers, or 0, ask for no picture; only a size past the limits is told.
    if (const PictureSize size = PictureSizeOf(request);
        request.width > 0 && request.height > 0 && TooLargeForBackground(size))
      run::TellOnStandardError("BUILDBACKGROUND wrote nothing: a picture of " + std::to_string(size.width) + " x " +
                               std::to_string(size.height) + " pixels is larger than a background may be (" +
                               std::to_string(kMaxBackgroundSide) + " a side, " +
                               std::to_string(kMaxBackgroundPixels) + " pixels in all).");
    return;
  }

  const bf::Result<std::string> output = BackgroundOutputPath(store::EngineFolder(), run.CommandArgumentUtf8(kOutputPath));
  if (!output) {
    run::TellOnStandardError(run::ReasonSentence("BUILDBACKGROUND wrote nothing: ", output.message()));
    return;
  }
  // A failure to save leaves the caller no new file; standard error tells why.
  const bf::Result<bf::image::ImageCodec*> codec = bf::image::Codec();
  const bf::Result<std::string> png =
      codec ? (*codec)->EncodePng(*picture) : bf::Result<std::string>(codec.status());
  const bf::Status written = png ? bf::os::WriteFileAtomically(*output, *png) : png.status();
  if (!written) run::TellOnStandardError(run::ReasonSentence("BUILDBACKGROUND wrote nothing: ", written.message()));
}

void RunBuildDb(run::Run& run) {
  std::string source;
  if (!bf::os::ReadWholeFile(kSourcePicture, source)) {
    run::ShowMessage(run, kNoSourceMessage);
    return;
  }
  const bf::Result<bf::image::ImageCodec*> codec = bf::image::Codec();
  const bf::Result<bf::image::RgbaPicture> picture =
      codec ? (*codec)->DecodePng(source) : bf::Result<bf::image::RgbaPicture>(codec.status());
  if (!picture) {
    run::ShowMessage(run, u"Cannot read corner2.png: " + bf::text::U16(picture.message()));
    return;
  }
  const auto pieces = CutStackData(*picture);
  if (!pieces) {
    run::ShowMessage(run, u"corner2.png is smaller than 72 x 79 pixels.");
    return;
  }
  if (const bf::Status written = bf::os::WriteFileAtomically(kMadeData, SerializeStackData(*pieces)); !written)
    run::ShowMessage(run, u"Cannot write StackDataBeta.bfpack: " + bf::text::U16(written.message()));
}

}  // namespace ostrel::themes

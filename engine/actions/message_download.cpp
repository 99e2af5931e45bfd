#include "engine/actions/message_download.h"

#include "engine/actions/action_support.h"
#include "engine/actions/message_fetch.h"
#include "engine/actions/preview_text.h"
#include "engine/run/standard_error.h"
#include "platform/mail/mail_layer.h"
#include "platform/os/atomic_file.h"
#include "platform/os/paths.h"
#include "platform/text/utf.h"

namespace ostrel::actions {

namespace {

// Preview files hold mail text: readable by the user only.
constexpr unsigned kPrivateFileMode = 0600;

void WritePreviewFile(const std::string& folder, char prefix, std::u16string_view digest, std::string_view bytes) {
  const std::string name = PreviewFileName(prefix, digest);
  if (name.empty()) return;
  // A preview file that cannot be written is passed over: the download's stages still advance
  // and the caller finds the file missing; standard error tells why.
  if (const bf::Status written = bf::os::WriteFileAtomically(folder + name, bytes, kPrivateFileMode); !written)
    run::TellOnStandardError(run::ReasonSentence("GETMAIL could not write a preview file: ", written.message()));
}

// One fetched copy through decoding to both files; the reason when it cannot be decoded.
bf::Status WritePreview(std::string_view message, const std::string& folder, std::u16string_view digest) {
  WriteDownloadStage(kStageFetched);
  const auto flattened = FlattenFetched(message);
  if (!flattened) return flattened.status();
  const std::vector<std::u16string> lines = PreviewLines(*flattened);
  WriteDownloadStage(kStagePrepared);
  WritePreviewFile(folder, 'a', digest, AttachmentListBytes(*flattened));
  WriteDownloadStage(kStageListWritten);
  WritePreviewFile(folder, 'b', digest, PreviewFileBytes(lines));
  WriteDownloadStage(kStageComplete);
  return {};
}

}  // namespace

std::string PreviewFileName(char prefix, std::u16string_view digest) {
  std::string name(1, prefix);
  name += bf::text::U8(digest);
  return bf::os::PlainFileName(name) == name ? name : std::string();
}

bf::Status DownloadMessage(run::Run& run, std::u16string_view, std::u16string_view uid,
                           const accounts::TServerParams& params, std::u16string_view digest) {
  const std::string folder = TempFolder();
  bf::Status decoded;
  bf::Status fetched = FetchRecordedMessage(run, params, uid, [&](std::string_view message) {
    bf::Status written = WritePreview(message, folder, digest);
    if (!written) decoded = std::move(written);
  });
  (void)EndSession(run, params);
  if (!fetched) return fetched;
  return decoded;
}

}  // namespace ostrel::actions

#include "engine/actions/attachment_names.h"

#include <filesystem>

#include "platform/os/paths.h"
#include "platform/text/utf.h"

namespace ostrel::actions {

namespace {

// No extension longer than this is kept whole when a name must be cut.
constexpr std::size_t kMaxKeptExtensionBytes = 16;

// Cuts at a UTF-8 character boundary at or below limit.
std::string_view CutUtf8(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Keeps the extension, so the desktop still knows how to open the file.
std::string ShortenedName(const std::string& name) {
  if (name.size() <= kMaxAttachmentNameBytes) return name;
  std::string_view extension;
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0 && name.size() - dot <= kMaxKeptExtensionBytes)
    extension = std::string_view(name).substr(dot);
  std::string shortened(CutUtf8(name, kMaxAttachmentNameBytes - extension.size()));
  shortened += extension;
  return shortened;
}

}  // namespace

std::string AttachmentFileName(const bf::mail::MessagePart& part) {
  std::string name = ShortenedName(bf::os::PlainFileName(bf::text::U8(part.fileName)));
  // Cutting may leave trailing spaces or dots; reducing again settles them.
  name = bf::os::PlainFileName(name);
  if (name.empty()) name = "attachment" + std::to_string(part.number) + ".dat";
  return name;
}

std::string NumberedName(const std::string& folder, const std::string& name,
                         const std::function<bool(const std::string&)>& exists) {
  if (!exists(folder + name)) return name;
  for (unsigned long k = 1;; ++k) {
    std::string numbered = std::to_string(k) + "_" + name;
    if (!exists(folder + numbered)) return numbered;
  }
}

bool PathExists(const std::string& path) {
  std::error_code error;
  // A dangling link is taken: writing through it would land elsewhere.
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

}  // namespace ostrel::actions

// Finds the MIME part in the folder of the mail part (not of the program: tests and tools open
// the mail part from where the build put it).
#include <dlfcn.h>

#include "platform/mail/mime_part.h"

namespace bf::mail {
namespace {

struct Opened {
  MimeLayer* layer = nullptr;
  std::string error;
};

std::string FolderOfThisCode() {
  Dl_info info{};
  if (!::dladdr(reinterpret_cast<const void*>(&MimePart), &info) || !info.dli_fname) return {};
  const std::string self = info.dli_fname;
  const std::size_t slash = self.rfind('/');
  return slash == std::string::npos ? std::string() : self.substr(0, slash + 1);
}

Opened Open() {
  const std::string path = FolderOfThisCode() + kMimePartFile;
  // RTLD_LOCAL keeps GMime's libraries out of the other parts' way; the part stays loaded.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return {nullptr, ::dlerror()};
  using Entry = MimeLayer* (*)();
  auto entry = reinterpret_cast<Entry>(::dlsym(handle, kMimePartEntry));
  if (!entry) return {nullptr, std::string("no ") + kMimePartEntry + " in " + path};
  return {entry(), {}};
}

}  // namespace

MimeLayer* MimePart(std::string* error) {
  static const Opened opened = Open();
  if (!opened.layer && error) *error = opened.error;
  return opened.layer;
}

}  // namespace bf::mail

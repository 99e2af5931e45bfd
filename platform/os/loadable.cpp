#include "platform/os/loadable.h"

#include <dlfcn.h>

#include "platform/os/paths.h"

namespace bf::os {

namespace {

Result<void*> OpenSymbol(const std::string& path, const char* symbol) {
  // RTLD_LOCAL keeps each part's libraries out of the others' way; parts stay loaded for the run.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = ::dlerror();
    return Status(ErrorKind::kLocal, why ? why : "cannot open " + path);
  }
  void* address = ::dlsym(handle, symbol);
  if (!address) return Status(ErrorKind::kLocal, std::string("no ") + symbol + " in " + path);
  return address;
}

// The folder of the loaded object that holds address, with a trailing "/"; empty when unknown.
std::string FolderOfObject(const void* address) {
  Dl_info info{};
  if (!::dladdr(address, &info) || !info.dli_fname) return {};
  const std::string object = info.dli_fname;
  const std::size_t slash = object.rfind('/');
  return slash == std::string::npos ? std::string() : object.substr(0, slash + 1);
}

}  // namespace

Result<void*> LoadPartSymbol(const char* file, const char* symbol) {
  // Parts are code: without the program's own folder none is opened, least of all from the
  // current folder.
  const Result<std::string> folder = ProgramFolder();
  if (!folder) return Status(ErrorKind::kLocal, std::string(file) + " is not available: " + folder.message());
  return OpenSymbol(*folder + file, symbol);
}

Result<void*> LoadPartSymbolBeside(const void* anchor, const char* file, const char* symbol) {
  const std::string folder = FolderOfObject(anchor);
  if (folder.empty()) return Status(ErrorKind::kLocal, std::string("cannot tell where to find ") + file);
  return OpenSymbol(folder + file, symbol);
}

}  // namespace bf::os

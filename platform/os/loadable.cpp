#include "platform/os/loadable.h"

#include <dlfcn.h>

#include "platform/os/paths.h"

namespace bf::os {

Result<void*> LoadPartSymbol(const char* file, const char* symbol) {
  const std::string path = ProgramFolder() + file;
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

}  // namespace bf::os

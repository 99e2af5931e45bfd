#include "platform/os/loadable.h"

#include <dlfcn.h>

#include "platform/os/paths.h"

namespace bf::os {

void* LoadPartSymbol(const char* file, const char* symbol, std::string* error) {
  const std::string path = ProgramFolder() + file;
  // RTLD_LOCAL keeps each part's libraries out of the others' way; parts stay loaded for the run.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (error) *error = ::dlerror();
    return nullptr;
  }
  void* address = ::dlsym(handle, symbol);
  if (!address && error) *error = std::string("no ") + symbol + " in " + path;
  return address;
}

}  // namespace bf::os

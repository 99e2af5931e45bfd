#pragma once
// Loadable parts of the engine. The engine core links only SQLite and the C++ runtime; the mail
// layer, the HTTP client and the PNG code live in shared objects beside the engine program,
// opened on first use. Each part exports one C function returning its interface object, an
// abstract C++ class whose virtual calls need no symbol resolution by the core.
#include <string>

namespace bf::os {

// Opens file (a name beside the running program) and returns the address of symbol, or null;
// error then says why. A part is opened once per process and never closed.
void* LoadPartSymbol(const char* file, const char* symbol, std::string* error);

template <class Api>
Api* LoadPart(const char* file, const char* entry, std::string* error) {
  using Entry = Api* (*)();
  auto* function = reinterpret_cast<Entry>(LoadPartSymbol(file, entry, error));
  return function ? function() : nullptr;
}

// The part's interface, opened on the first call and kept for the run; a part that failed to
// open is not tried again, and each later call gets the same error. One part per interface type.
template <class Api>
Api* LoadPartOnce(const char* file, const char* entry, std::string* error) {
  static std::string loadError;
  static Api* const api = LoadPart<Api>(file, entry, &loadError);
  if (!api && error) *error = loadError;
  return api;
}

}  // namespace bf::os

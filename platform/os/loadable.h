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

}  // namespace bf::os

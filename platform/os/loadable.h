#pragma once
// Loadable parts of the engine. The engine core links only SQLite and the C++ runtime; the mail
// layer, the HTTP client and the PNG code live in shared objects beside the engine program,
// opened on first use. Each part exports one C function returning its interface object, an
// abstract C++ class whose virtual calls need no symbol resolution by the core.
#include <string>

#include "platform/base/status.h"

namespace bf::os {

// Opens file (a name beside the running program) and returns the address of symbol; a failure
// says why (the program's folder unknown, the loader's own message, or the symbol missing). A part is opened once per process
// and never closed.
Result<void*> LoadPartSymbol(const char* file, const char* symbol);

// The same for a part that opens a neighbour: file is a name in the folder of the shared object
// that holds anchor (an address of the caller's own code), so a part finds its neighbours
// wherever it was itself opened from.
Result<void*> LoadPartSymbolBeside(const void* anchor, const char* file, const char* symbol);

// The part's interface from its C entry function, which takes nothing and returns a pointer:
// the one shape that crosses the library edge, whatever the interface reports through.
template <class Api>
Result<Api*> CallPartEntry(const Result<void*>& symbol, const char* file, const char* entry) {
  using Entry = Api* (*)();
  if (!symbol) return symbol.status();
  Api* api = reinterpret_cast<Entry>(*symbol)();
  if (!api) return Status(ErrorKind::kLocal, std::string(entry) + " in " + file + " gave no interface");
  return api;
}

template <class Api>
Result<Api*> LoadPart(const char* file, const char* entry) {
  return CallPartEntry<Api>(LoadPartSymbol(file, entry), file, entry);
}

// The part's interface, opened on the first call and kept for the run; a part that failed to
// open is not tried again, and each later call gets the same failure. One part per interface type.
template <class Api>
Result<Api*> LoadPartOnce(const char* file, const char* entry) {
  static const Result<Api*> loaded = LoadPart<Api>(file, entry);
  return loaded;
}

// The same for a part opened beside the part that holds anchor. One part per interface type.
template <class Api>
Result<Api*> LoadPartBesideOnce(const void* anchor, const char* file, const char* entry) {
  static const Result<Api*> loaded = CallPartEntry<Api>(LoadPartSymbolBeside(anchor, file, entry), file, entry);
  return loaded;
}

}  // namespace bf::os

// bf-store: shows the per-user store the way a registry export does, strings unscrambled.
//
//   bf-store [--db FILE] [--raw] [KEY]
//
// KEY is a path below HKEY_CURRENT_USER such as Software\Brindlefold\Ostrel\Settings (or with
// "/" between names); without it the whole Software\Brindlefold tree is shown. --raw shows
// strings as stored (scrambled) instead of their text. --db reads another store file.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/store/date_time.h"
#include "engine/store/scramble.h"
#include "platform/store/registry.h"
#include "platform/text/utf.h"

namespace {

using bf::store::KeyPath;
using bf::store::Registry;
using bf::store::ValueKind;

bool g_raw = false;

// Escapes for a quoted registry-export string, working on UTF-8 bytes. Bytes of a multi-byte
// character are all 0x80 or above, so they can't match the ASCII tests and pass through unchanged.
std::string Quoted(std::u16string_view text) {
  std::string out = "\"";
  for (const char c : bf::text::U8(text)) {
    // Only adds the backslash; the character itself follows from the push_back at the end of the
    // loop, so C:\a comes out as C:\\a.
    if (c == '"' || c == '\\') out.push_back('\\');
    if (c == '\t') {
      out += "\\t";
      continue;
    }
    if (c == '\r' || c == '\n') {
      out += c == '\r' ? "\\r" : "\\n";
      continue;
    }
    out.push_back(c);
  }
  return out + "\"";
}

std::string Hex(std::string_view bytes) {
  std::string out;
  // Room for a comma, two digits and the terminating null.
  char part[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // The cast stops a signed char from being sign-extended: 0xff would otherwise format as
    // ffffffff. Bytes 01 ff give "01,ff".
    std::snprintf(part, sizeof part, i ? ",%02x" : "%02x", static_cast<unsigned char>(bytes[i]));
    out += part;
  }
  return out;
}

std::string PathText(const KeyPath& path) {
  std::u16string text = u"HKEY_CURRENT_USER";
  for (const auto& name : path) text += u"\\" + name;
  return bf::text::U8(text);
}

void PrintValue(const bf::store::NamedValue& named) {
  const std::string name = Quoted(named.name);
  const auto& value = named.value;
  switch (value.kind) {
    case ValueKind::String: {
      const std::u16string stored = value.AsString().value_or(u"");
      const std::u16string shown = g_raw ? stored : ostrel::store::UnscrambleValue(stored);
      std::printf("%s=%s\n", name.c_str(), Quoted(shown).c_str());
      break;
    }
    case ValueKind::Integer: {
      const std::int32_t number = value.AsInteger().value_or(0);
      // The hex form is the 32-bit two's complement pattern, the trailing comment the signed
      // value: -1 prints as dword:ffffffff  ; -1.
      std::printf("%s=dword:%08x  ; %d\n", name.c_str(), static_cast<std::uint32_t>(number), number);
      break;
    }
    case ValueKind::Binary: {
      std::printf("%s=hex:%s", name.c_str(), Hex(value.data).c_str());
      // Length is the only test, so an eight-byte value that holds something else gets a date-time
      // note too. The hex before it stays authoritative.
      if (value.data.size() == sizeof(double)) {
        double when;
        // Copied out because the stored bytes need not be aligned for a double.
        std::memcpy(&when, value.data.data(), sizeof when);
        std::printf("  ; date-time %s", ostrel::store::FormatDateForPeople(when).c_str());
      }
      std::printf("\n");
      break;
    }
  }
}

// Prints the key and everything below it; stops at the first part the store could not read.
bf::Status PrintKey(Registry& store, const KeyPath& path) {
  const auto values = store.Values(path);
  if (!values.ok()) return values.status();
  const auto children = store.SubKeys(path, false);
  if (!children.ok()) return children.status();
  std::printf("[%s]\n", PathText(path).c_str());
  for (const auto& value : *values) PrintValue(value);
  std::printf("\n");
  for (const auto& child : *children) {
    KeyPath below = path;
    below.push_back(child);
    if (bf::Status printed = PrintKey(store, below); !printed.ok()) return printed;
  }
  return {};
}

KeyPath ParsePath(const std::string& text) {
  KeyPath path;
  std::string part;
  // The added separator flushes the last name, which would otherwise be left in part.
  for (const char c : text + "\\") {
    if (c == '\\' || c == '/') {
      // The root name is dropped only while the path is empty, and only in this exact case; deeper
      // down it is an ordinary key name.
      if (!part.empty() && path.empty() && part == "HKEY_CURRENT_USER") part.clear();
      if (!part.empty()) path.push_back(bf::text::U16(part));
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  std::string database = Registry::UserDatabasePath();
  std::string key = "Software\\Brindlefold";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--raw") {
      g_raw = true;
    } else if (argument == "--db" && i + 1 < argc) {
      database = argv[++i];
    } else if (argument == "--help" || argument == "-h") {
      std::printf("usage: bf-store [--db FILE] [--raw] [KEY]\n");
      return 0;
    } else {
      key = argument;
    }
  }
  Registry store(database);
  if (const bf::Status open = store.Open(); !open.ok()) {
    std::fprintf(stderr, "%s\n", open.message().c_str());
    return 1;
  }
  const KeyPath path = ParsePath(key);
  const auto exists = store.KeyExists(path);
  if (exists.ok() && *exists == bf::store::Presence::kMissing) {
    std::fprintf(stderr, "No key %s in %s\n", PathText(path).c_str(), database.c_str());
    return 1;
  }
  // A file found damaged while reading is told, rather than shown as an empty tree.
  bf::Status printed = exists.status();
  if (exists.ok()) {
    std::printf("Windows Registry Editor Version 5.00\n\n");
    printed = PrintKey(store, path);
  }
  if (!printed.ok()) {
    std::fprintf(stderr, "%s\n", printed.message().c_str());
    return 1;
  }
  return 0;
}

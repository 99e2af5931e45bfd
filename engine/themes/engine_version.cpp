#include "engine/themes/engine_version.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "engine/store/installation.h"

#ifndef OSTREL_VERSION_TEXT
#define OSTREL_VERSION_TEXT ""
#endif

namespace ostrel::themes {

namespace {

#define OSTREL_VERSION_MARKER "OSTREL-VERSION:"
constexpr std::size_t kMarkerBytes = sizeof(OSTREL_VERSION_MARKER) - 1;
static_assert(sizeof(OSTREL_VERSION_TEXT) <= kVersionFieldBytes, "version text longer than its field");

// The record in the program file, kept by the linker although nothing reads it in memory.
[[gnu::used]] volatile const char kVersionRecord[kMarkerBytes + kVersionFieldBytes] =
    OSTREL_VERSION_MARKER OSTREL_VERSION_TEXT;

// The reader's copy of the marker, each byte one higher and undone at run time (volatile, so the
// compiler cannot fold it back): the marker then occurs in the program file only in the record,
// and a file whose record was removed does not find the reader's own copy instead.
volatile const char kReaderMarker[] = "PTUSFM.WFSTJPO;";
static_assert(sizeof(kReaderMarker) - 1 == kMarkerBytes);

constexpr const char* kProgramFile = "ostrel";
constexpr std::size_t kChunkBytes = 1 << 20;

std::string Marker() {
  std::string marker(kMarkerBytes, '\0');
  for (std::size_t i = 0; i < kMarkerBytes; ++i) marker[i] = static_cast<char>(kReaderMarker[i] - 1);
  return marker;
}

std::string FieldText(std::string_view field) { return std::string(field.substr(0, field.find('\0'))); }

}  // namespace

std::string ReadEmbeddedVersion(const std::string& programPath) {
  std::ifstream file(programPath, std::ios::binary);
  if (!file) return {};
  const std::string marker = Marker();
  const std::size_t recordBytes = kMarkerBytes + kVersionFieldBytes;
  // A window of one chunk plus the tail of the one before, so a record across two reads is seen.
  std::string window;
  std::vector<char> chunk(kChunkBytes);
  for (;;) {
    file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const auto got = static_cast<std::size_t>(file.gcount());
    const bool atEnd = got < chunk.size();
    window.append(chunk.data(), got);
    const std::size_t at = window.find(marker);
    if (at != std::string::npos && (window.size() - at >= recordBytes || atEnd))
      return FieldText(std::string_view(window).substr(at + kMarkerBytes, kVersionFieldBytes));
    if (atEnd) return {};
    const std::size_t keep = std::min(window.size(), recordBytes - 1);
    window.erase(0, window.size() - keep);
  }
}

std::string EngineVersionText() { return ReadEmbeddedVersion(store::EngineFolder() + kProgramFile); }

}  // namespace ostrel::themes

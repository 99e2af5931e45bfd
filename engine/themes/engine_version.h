#pragma once
// The engine's version text. It is embedded in the program file at build time as a record (a
// marker followed by a fixed field of NUL-padded text) and read back from the file on disk, so a
// replaced program file tells its own version and a file without the record gives the empty text.
#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel::themes {

inline constexpr std::size_t kVersionFieldBytes = 32;

// The version text of the engine program file beside the running engine.
std::string EngineVersionText();
// The version text embedded in a program file; empty when the file has no record or is unreadable.
std::string ReadEmbeddedVersion(const std::string& programPath);

}  // namespace ostrel::themes

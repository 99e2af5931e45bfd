#pragma once
// Whole-file writes: the bytes go to a temporary file beside the target, are flushed to disk and
// renamed over the target, so a reader never sees half a file.
#include <string>
#include <string_view>

namespace bf::os {

// Returns false (and leaves any old file in place) when something failed; error says what.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                         unsigned mode = 0644);
// The whole file, or false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace bf::os

#pragma once
// Whole-file writes: the bytes go to a temporary file beside the target, are flushed to disk and
// renamed over the target, so a reader never sees half a file.
#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace bf::os {

// A failure leaves any old file in place and says which step met which system error.
Status WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0644);
// The whole file into bytes; a failure says why it cannot be read.
Status ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace bf::os

#pragma once
// Whether a running process holds something below a folder. Windows refuses to rename a folder
// while a process has a file in it open; Linux does not, so "in use" is found by asking the
// kernel which files each process holds.
#include <string>

#include "platform/base/status.h"

namespace bf::os {

// An answer of its own type rather than a bool: a Result<bool> tested in an if would ask
// whether the question could be answered, not what the answer was.
enum class FolderUse {
  kFree,
  kHeld,  // a process other than this one has a file below it open, works or runs a program there
};

// Only the processes whose /proc entries this user may read are seen, which includes every
// process of the same user. A failure (the folder cannot be resolved, /proc cannot be listed)
// says that nothing could be told.
Result<FolderUse> FolderHeldByProcess(const std::string& folder);

}  // namespace bf::os

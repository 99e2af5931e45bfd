#pragma once
// Whether a running process holds something below a folder. Windows refuses to rename a folder
// while a process has a file in it open; Linux does not, so "in use" is found by asking the
// kernel which files each process holds.
#include <string>

#include "platform/base/status.h"

namespace bf::os {

// True when a process other than this one has a file below folder open, has its working
// directory there, or runs a program from there. Only the processes whose /proc entries this
// user may read are seen, which includes every process of the same user. A failure (the folder
// cannot be resolved, /proc cannot be listed) says that nothing could be told.
Result<bool> FolderHeldByProcess(const std::string& folder);

}  // namespace bf::os

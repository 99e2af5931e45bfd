#pragma once
// Paths as the file system resolves them, for deciding where a path from outside really leads
// before anything is written there.
#include <string>

#include "platform/base/status.h"

namespace bf::os {

// The absolute path with every symbolic link, "." and ".." resolved and no trailing "/"
// (realpath): the path must exist. A failure says why it cannot be resolved.
Result<std::string> ResolvedPath(const std::string& path);

// Whether path itself is a symbolic link (not followed); false when there is nothing there.
bool IsSymbolicLink(const std::string& path);

// Whether path is folder or lies below it; both resolved, compared byte for byte.
bool IsWithinFolder(const std::string& path, const std::string& folder);

}  // namespace bf::os

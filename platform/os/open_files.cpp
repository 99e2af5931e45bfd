#include "platform/os/open_files.h"

#include <dirent.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/os/resolved_path.h"
#include "platform/text/leading_integer.h"

namespace bf::os {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const noexcept { closedir(dir); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

// The path a /proc link names, or empty when it cannot be read (the process ended, or it is
// another user's).
std::string LinkTarget(const std::string& link) {
  char buffer[PATH_MAX];
  const ssize_t length = readlink(link.c_str(), buffer, sizeof buffer);
  // readlink cuts a long target without an error, so a completely filled buffer is treated as
  // unreadable.
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return {};
  return std::string(buffer, static_cast<std::size_t>(length));
}

bool IsBelow(const std::string& path, const std::string& folder) {
  // The slash test keeps siblings apart: for "/a/b", the path "/a/b/c" is below but "/a/bc" is
  // not.
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '/');
}

bool ProcessHolds(const std::string& processFolder, const std::string& folder) {
  // A working folder or running program needs no open descriptor, so these links are checked apart
  // from /fd.
  for (const char* link : {"/cwd", "/exe"})
    if (IsBelow(LinkTarget(processFolder + link), folder)) return true;
  const std::string fdFolder = processFolder + "/fd";
  DirPtr fds(opendir(fdFolder.c_str()));
  if (!fds) return false;
  while (const dirent* entry = readdir(fds.get()))
    if (bf::text::IsDecimalDigits(entry->d_name) && IsBelow(LinkTarget(fdFolder + '/' + entry->d_name), folder)) return true;
  return false;
}

}  // namespace

Result<FolderUse> FolderHeldByProcess(const std::string& folder) {
  // The kernel reports resolved paths, so the folder is compared in its resolved form too.
  const Result<std::string> resolved = ResolvedPath(folder);
  if (!resolved) return resolved.status();
  const std::string& target = *resolved;
  const std::string self = std::to_string(getpid());
  DirPtr processes(opendir("/proc"));
  if (!processes) return Status(ErrorKind::kLocal, std::string("cannot list /proc: ") + std::strerror(errno));
  while (const dirent* entry = readdir(processes.get())) {
    if (!bf::text::IsDecimalDigits(entry->d_name) || self == entry->d_name) continue;
    if (ProcessHolds(std::string("/proc/") + entry->d_name, target)) return FolderUse::kHeld;
  }
  return FolderUse::kFree;
}

}  // namespace bf::os

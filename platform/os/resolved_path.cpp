/*
 * Asks the file system where paths lead, but tests containment on their text alone.
 */
#include "platform/os/resolved_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace bf::os {

Result<std::string> ResolvedPath(const std::string& path) {
  // Given a null buffer, realpath allocates the result with malloc, so free must release it.
  std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
  if (!resolved) return Status(ErrorKind::kLocal, "cannot resolve " + path + ": " + std::strerror(errno));
  return std::string(resolved.get());
}

bool IsSymbolicLink(const std::string& path) {
  struct stat info{};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool IsWithinFolder(const std::string& path, const std::string& folder) {
  if (path == folder) return true;
  // The closing slash keeps /a/bc from counting as inside /a/b; the root "/" already has one.
  const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
  return path.starts_with(prefix);
}

}  // namespace bf::os

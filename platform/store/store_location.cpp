#include "platform/store/store_location.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace bf::store {

namespace {

bf::Status Refused(std::string reason) { return bf::Status(bf::ErrorKind::kLocal, std::move(reason)); }
// errno is taken before anything else can change it.
bf::Status SystemRefused(const char* what, const std::string& path) {
  const int error = errno;
  return Refused(what + path + ": " + std::strerror(error));
}

constexpr const char* kStoreBelowConfig = "/brindlefold/registry.sqlite3";
constexpr mode_t kWritableByOthers = S_IWGRP | S_IWOTH;

// The user's home folder, or why there is none. HOME counts only as an absolute path: an empty
// or relative one would put the store in whatever folder the engine was started in.
struct HomeLookup {
  std::string folder;
  std::string missing;  // what was looked at and found wanting, when folder is empty
};

HomeLookup LookUpHome() {
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return {home, {}};
  const std::string fromEnvironment = !home ? "HOME is not set"
                                      : !*home ? "HOME is empty"
                                               : "HOME (" + std::string(home) + ") is not an absolute path";
  const uid_t user = ::geteuid();
  const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  const int failed = ::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found);
  if (failed == 0 && found && found->pw_dir && found->pw_dir[0] == '/') return {found->pw_dir, {}};
  const std::string id = std::to_string(user);
  std::string fromDatabase;
  if (failed != 0)
    fromDatabase = "the user database could not be read for user id " + id + " (" + std::strerror(failed) + ")";
  else if (!found)
    fromDatabase = "the user database has no entry for user id " + id;
  else
    fromDatabase = "the user database gives user id " + id + " no absolute home folder";
  return {{}, fromEnvironment + " and " + fromDatabase};
}

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Why a folder above the store lets another user swap what lies below it, if it does. Folders
// of the user or of root are safe unless others may write to them, which a sticky folder
// (/tmp) allows only for their own entries.
bf::Status SafeAncestor(const std::string& folder, const struct stat& info) {
  if (!S_ISDIR(info.st_mode)) return Refused(folder + " is not a folder");
  if (info.st_uid != ::geteuid() && info.st_uid != 0) return Refused("the folder " + folder + " belongs to another user");
  if ((info.st_mode & kWritableByOthers) && !(info.st_mode & S_ISVTX))
    return Refused("other users can write to the folder " + folder);
  return {};
}

// The store's own folder and file must be the user's and writable by nobody else: a store
// planted by another user would be read (and its answers believed) as ours.
bf::Status SafeOwnEntry(const std::string& what, const std::string& path, const struct stat& info) {
  if (info.st_uid != ::geteuid()) return Refused("the " + what + " " + path + " belongs to another user");
  if (info.st_mode & kWritableByOthers) return Refused("other users can write to the " + what + " " + path);
  return {};
}

// The folder's real path (links resolved), or why it cannot be reached.
bf::Result<std::string> ResolveFolder(const std::string& folder) {
  char resolved[PATH_MAX];
  if (!::realpath(folder.c_str(), resolved)) return SystemRefused("cannot reach the folder ", folder);
  return std::string(resolved);
}

// Whether every folder from the root down to real (itself included when throughItself is set)
// is safe to hold the store below it.
bf::Status SafeAncestors(const std::string& real, bool throughItself) {
  struct stat info{};
  for (std::size_t slash = real.find('/', 1);; slash = real.find('/', slash + 1)) {
    if (slash == std::string::npos && !throughItself) break;
    const std::string ancestor = real.substr(0, slash);
    if (::lstat(ancestor.c_str(), &info) != 0) return SystemRefused("cannot examine ", ancestor);
    if (bf::Status safe = SafeAncestor(ancestor, info); !safe.ok()) return safe;
    if (slash == std::string::npos) break;
  }
  return {};
}

// Creates the folders missing below the deepest one that exists, each private to the user;
// refuses (creating nothing) when that deepest folder or one above it is unsafe, since what we
// create in it could be replaced or read by another user.
bf::Status MakeMissingFolders(const std::string& folder) {
  std::vector<std::string> missing;
  std::string existing = folder;
  struct stat info{};
  while (::stat(existing.c_str(), &info) != 0 && errno == ENOENT && existing != "/" && existing != ".") {
    missing.push_back(existing);
    existing = ParentOf(existing);
  }
  if (missing.empty()) return {};
  const bf::Result<std::string> real = ResolveFolder(existing);
  if (!real.ok()) return real.status();
  if (bf::Status safe = SafeAncestors(*real, true); !safe.ok()) return safe;
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // Another engine may make the same folder at the same moment.
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) return SystemRefused("cannot create the folder ", *it);
  }
  return {};
}

}  // namespace

std::string UserStorePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config == '/') return config + std::string(kStoreBelowConfig);
  const HomeLookup home = LookUpHome();
  if (home.folder.empty()) return {};
  return home.folder + "/.config" + kStoreBelowConfig;
}

std::string MissingHomeReason() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string configText = !config || !*config ? "XDG_CONFIG_HOME is not set"
                                                     : "XDG_CONFIG_HOME is not an absolute path";
  return "no home folder is known to keep it in (" + configText + ", " + LookUpHome().missing +
         "); set HOME or XDG_CONFIG_HOME to an absolute path";
}

bf::Status PrepareStoreFolder(const std::string& path) {
  const std::string folder = ParentOf(path);
  if (bf::Status made = MakeMissingFolders(folder); !made.ok()) return made;
  const bf::Result<std::string> resolved = ResolveFolder(folder);
  if (!resolved.ok()) return resolved.status();
  const std::string& real = *resolved;
  if (bf::Status safe = SafeAncestors(real, false); !safe.ok()) return safe;
  struct stat info{};
  if (::lstat(real.c_str(), &info) != 0) return SystemRefused("cannot examine ", real);
  if (!S_ISDIR(info.st_mode)) return Refused(real + " is not a folder");
  if (bf::Status safe = SafeOwnEntry("folder", real, info); !safe.ok()) return safe;
  if (::lstat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return Refused(path + " is not a plain file");
    return SafeOwnEntry("file", path, info);
  }
  if (errno != ENOENT) return SystemRefused("cannot examine ", path);
  return {};
}

}  // namespace bf::store

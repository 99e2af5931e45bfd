#include "platform/os/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/os/atomic_file.h"
#include "platform/text/utf.h"

namespace bf::os {

namespace {

// Reads errno: call it right after the failing system call.
Status FolderFailure(const char* what, const std::string& folder) {
  return {ErrorKind::kLocal, std::string(what) + " " + folder + ": " + std::strerror(errno)};
}

std::string EnvironmentFolder(const char* name, const char* fallbackBelowHome) {
  const char* value = std::getenv(name);
  // A relative value would depend on the current folder, so it counts as unset, like an empty one.
  if (value && *value == '/') return value;
  return HomeFolder() + fallbackBelowHome;
}

// XDG_DOCUMENTS_DIR="$HOME/Documents" from user-dirs.dirs.
std::string DocumentsFromUserDirs() {
  std::string bytes;
  if (!ReadWholeFile(ConfigHome() + "/user-dirs.dirs", bytes)) return {};
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + at, end - at);
    // Moved on before the line is examined, so that the continue below cannot loop on the same
    // line.
    at = end + 1;
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
    std::string folder(line);
    // With HOME=/home/u, "$HOME/Documents" becomes "/home/u/Documents". No other variable is
    // expanded, and a value that is still not absolute is passed over.
    if (folder.rfind("$HOME", 0) == 0) folder = HomeFolder() + folder.substr(5);
    if (!folder.empty() && folder[0] == '/') return folder;
  }
  return {};
}

}  // namespace

Result<std::string> ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
  if (length < 0) return FolderFailure("cannot tell the program's folder from", "/proc/self/exe");
  // A link that fills the buffer may have been cut short: its folder would be another one.
  if (length == 0 || static_cast<std::size_t>(length) >= sizeof path || path[0] != '/')
    return Status(ErrorKind::kLocal, "cannot tell the program's folder from /proc/self/exe: no full path");
  std::string folder(path, static_cast<std::size_t>(length));
  // The check above ensures a slash is found: "/opt/x/prog" gives "/opt/x/".
  return folder.substr(0, folder.rfind('/') + 1);
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "/";
}

std::string ConfigHome() { return EnvironmentFolder("XDG_CONFIG_HOME", "/.config"); }
std::string DataHome() { return EnvironmentFolder("XDG_DATA_HOME", "/.local/share"); }
std::string StateHome() { return EnvironmentFolder("XDG_STATE_HOME", "/.local/state"); }

std::string DocumentsFolder() {
  std::string folder = DocumentsFromUserDirs();
  struct stat info{};
  // The configured folder may be gone or be a plain file; then the home folder is used.
  if (!folder.empty() && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return folder;
  return HomeFolder();
}

Status MakeFolders(const std::string& path, unsigned mode) {
  if (path.empty()) return {ErrorKind::kLocal, "no folder named"};
  // Starting at 1 skips the leading slash. "/a/b/c" creates "/a", "/a/b" and, when no slash is
  // left, the whole path.
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (!folder.empty() && ::mkdir(folder.c_str(), mode) != 0 && errno != EEXIST)
      return FolderFailure("cannot create folder", folder);
    if (slash == std::string::npos) break;
  }
  // mkdir reports EEXIST for a plain file as well, so the final path is checked to be a folder.
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) return FolderFailure("cannot create folder", path);
  if (!S_ISDIR(info.st_mode)) return {ErrorKind::kLocal, "not a folder: " + path};
  return {};
}

Status MakePrivateFolder(const std::string& path) {
  if (Status made = MakeFolders(path, 0700); !made) return made;
  struct stat info{};
  // lstat examines a symbolic link itself, where MakeFolders followed it, so a path that ends in a
  // link is refused here.
  if (::lstat(path.c_str(), &info) != 0) return FolderFailure("cannot examine folder", path);
  if (!S_ISDIR(info.st_mode)) return {ErrorKind::kLocal, "not a folder: " + path};
  if (info.st_uid != ::geteuid()) return {ErrorKind::kLocal, "folder " + path + " belongs to another user"};
  // 077 covers the group's and others' rights: 0755 leaves 055 and is narrowed, 0700 leaves 0 and
  // stays untouched.
  if ((info.st_mode & 077) == 0) return {};
  if (::chmod(path.c_str(), 0700) != 0) return FolderFailure("cannot make private folder", path);
  return {};
}

std::string PlainFileName(std::string_view name) {
  const std::size_t cut = name.find_last_of("/\\");
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  // Control characters go before the dots are trimmed; otherwise one placed in front of ".." would
  // shield it.
  std::string plain;
  for (const char c : name)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) plain.push_back(c);
  // Leading and trailing spaces and dots hide names or make "..".
  const std::size_t first = plain.find_first_not_of(" .");
  // A name of only dots and spaces, such as "..", ends here as empty.
  if (first == std::string::npos) return {};
  const std::size_t last = plain.find_last_not_of(' ');
  return plain.substr(first, last - first + 1);
}

std::string EntryIgnoringCase(const std::string& folder, std::string_view name) {
  std::error_code error;
  const std::string here = folder.empty() ? std::string("./") : folder;
  if (name.empty() || std::filesystem::exists(std::filesystem::symlink_status(here + std::string(name), error)))
    return std::string(name);
  std::string found;
  for (std::filesystem::directory_iterator entry(here, error), end; !error && entry != end; entry.increment(error)) {
    const std::string candidate = entry->path().filename().string();
    if (bf::text::EqualsIgnoringAsciiCase(std::string_view(candidate), name) && (found.empty() || candidate < found))
      found = candidate;
  }
  return found;
}

std::string PathIgnoringCase(std::string_view path) {
  std::error_code error;
  if (std::filesystem::exists(std::filesystem::symlink_status(std::string(path), error))) return std::string(path);
  std::string resolved = !path.empty() && path.front() == '/' ? "/" : "";
  while (!path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view component = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (component.empty()) continue;
    const std::string entry =
        component == "." || component == ".." ? std::string(component) : EntryIgnoringCase(resolved, component);
    if (entry.empty()) return {};
    resolved += entry;
    if (!path.empty()) resolved += '/';
  }
  return resolved;
}

}  // namespace bf::os

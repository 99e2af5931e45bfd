#include "platform/os/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/os/unique_fd.h"

namespace bf::os {

namespace {
void SetError(std::string* error, const std::string& what, const std::string& path) {
  if (error) *error = what + " " + path + ": " + std::strerror(errno);
}
}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error, unsigned mode) {
  std::random_device entropy;
  const std::string temporary = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(entropy() % 100000);
  UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (!fd.valid()) {
    SetError(error, "cannot create", temporary);
    return false;
  }
  // The temporary goes with any failure; a reader never meets half a file under either name.
  auto discard = [&](const char* what, const std::string& named) {
    SetError(error, what, named);
    fd.Reset();
    ::unlink(temporary.c_str());
    return false;
  };
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return discard("cannot write", temporary);
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd.get()) != 0 || !fd.Close()) return discard("cannot flush", temporary);
  if (::rename(temporary.c_str(), path.c_str()) != 0) return discard("cannot replace", path);
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return false;
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace bf::os

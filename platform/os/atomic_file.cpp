/*
 * Replaces whole files through a temporary beside the target, and reads whole files. Stage
 * creates, fills and flushes the temporary and returns a StagedFile that owns it; Commit renames
 * it into place. Ownership lies in m_temporary: while it is not empty, the object has a file to
 * remove.
 */
#include "platform/os/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <utility>

#include "platform/os/unique_fd.h"

namespace bf::os {

namespace {
// Reads errno: call it right after the failing system call.
Status SystemFailure(const char* what, const std::string& path) {
  return {ErrorKind::kLocal, std::string(what) + " " + path + ": " + std::strerror(errno)};
}
}  // namespace

Result<StagedFile> StagedFile::Stage(const std::string& path, std::string_view bytes, unsigned mode) {
  std::random_device entropy;
  // Staying in the target's folder keeps the rename within one file system. The process id and
  // random number tell writers apart, and O_EXCL turns a clash into a failure instead of a shared
  // file.
  const std::string temporary = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(entropy() % 100000);
  UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
  if (!fd.valid()) return SystemFailure("cannot create", temporary);
  // The temporary goes with any failure; a reader never meets half a file under either name.
  auto discard = [&](const char* what) {
    // The message is built first because closing and unlinking may change errno.
    Status failure = SystemFailure(what, temporary);
    fd.Reset();
    ::unlink(temporary.c_str());
    return failure;
  };
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd.get(), bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;  // a write that takes nothing and names no error
    if (n <= 0) return discard("cannot write");
    // A write may take only part of the bytes; the next round goes on from there.
    written += static_cast<std::size_t>(n);
  }
  // The flush has to precede the rename, or a crash could leave the target's name on data that
  // never reached the disk.
  if (::fsync(fd.get()) != 0 || !fd.Close()) return discard("cannot flush");
  return StagedFile(path, temporary);
}

StagedFile::StagedFile(std::string path, std::string temporary)
    : m_path(std::move(path)), m_temporary(std::move(temporary)) {}

// exchange surely empties the source's name, so its destructor does not unlink the file that now
// belongs here.
StagedFile::StagedFile(StagedFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_temporary(std::exchange(other.m_temporary, {})) {}

StagedFile& StagedFile::operator=(StagedFile&& other) noexcept {
  if (this != &other) {
    // Removes a temporary this object still owns before its name is overwritten.
    Discard();
    m_path = std::move(other.m_path);
    m_temporary = std::exchange(other.m_temporary, {});
  }
  return *this;
}

StagedFile::~StagedFile() { Discard(); }

void StagedFile::Discard() {
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
  m_temporary.clear();
}

Status StagedFile::Commit() {
  if (::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
    Status failure = SystemFailure("cannot replace", m_path);
    Discard();
    return failure;
  }
  m_temporary.clear();
  return {};
}

Status WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode) {
  Result<StagedFile> staged = StagedFile::Stage(path, bytes, mode);
  if (!staged.ok()) return staged.status();
  return staged->Commit();
}

Status ReadWholeFile(const std::string& path, std::string& bytes) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return SystemFailure("cannot open", path);
  // Cleared only once the file is open: a failed open leaves the caller's bytes alone, while a
  // failed read leaves the part read so far.
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return SystemFailure("cannot read", path);
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace bf::os

#pragma once
// Owner of a file descriptor: closed when the owner goes. A close whose failure matters (a
// written file) goes through Close(), which reports it; the destructor is the fallback.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/base/status.h"

namespace bf::os {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : m_fd(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int get() const { return m_fd; }
  bool valid() const { return m_fd >= 0; }
  void Reset() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }
  // Closes now; a failure (the data may not have been written) carries the system's reason, and
  // errno is left holding it for a caller that names the file.
  Status Close() {
    if (::close(std::exchange(m_fd, -1)) == 0) return {};
    const int error = errno;
    Status failure(ErrorKind::kLocal, std::string("cannot close: ") + std::strerror(error));
    errno = error;
    return failure;
  }

 private:
  int m_fd = -1;
};

}  // namespace bf::os

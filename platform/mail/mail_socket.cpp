#include "platform/mail/mail_socket.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

namespace bf::mail {
namespace {

struct FreeAddresses {
  void operator()(addrinfo* addresses) const noexcept { ::freeaddrinfo(addresses); }
};
using AddrInfoPtr = std::unique_ptr<addrinfo, FreeAddresses>;

// Rounded up: a wait cut short of its deadline by the rounding would look like silence from
// the server when it was the command's time that ran out.
int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, std::numeric_limits<int>::max()));
}

}  // namespace

std::string SystemError(int code) { return std::strerror(code); }

// True means the next call on fd is worth making, not that it will succeed: poll also reports
// errors and hang-ups. Only running out of time gives false. After a signal the remaining time is
// computed again, so interruptions don't lengthen the wait.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{fd, events, 0};
    int ready = ::poll(&entry, 1, RemainingMs(deadline));
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;  // let the following call report the error
  }
}

// With a 50000 ms read timeout but 20 s left for the command, the wait ends after 20 s.
Clock::time_point MailSocket::ReadDeadline() const {
  return std::min(Clock::now() + std::chrono::milliseconds(readTimeoutMs), commandDeadline);
}

Status MailSocket::Silent() const {
  // ReadDeadline may have been cut short by the command's end, and then the read timeout would be
  // the wrong reason to report.
  if (Clock::now() >= commandDeadline) return OutOfTime();
  return Status(ErrorKind::kTransient, "no answer from " + peer + " within " + std::to_string(readTimeoutMs) + " ms");
}

Status MailSocket::OutOfTime() const {
  return Status(ErrorKind::kTransient, "the command's time with " + peer + " ran out");
}

Status MailSocket::ClosedByPeer() const { return Status(ErrorKind::kTransient, peer + " closed the connection"); }

Status MailSocket::NotConnected() const { return Status(ErrorKind::kLocal, "not connected to " + peer); }

Result<MailSocket> ConnectMailSocket(const Endpoint& endpoint, Clock::time_point deadline) {
  const std::string peer = endpoint.host + ":" + std::to_string(endpoint.port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  std::string service = std::to_string(endpoint.port);
  int lookup = ::getaddrinfo(endpoint.host.c_str(), service.c_str(), &hints, &found);
  if (lookup != 0) {
    return Status(ErrorKind::kTransient, "cannot resolve " + endpoint.host + ": " + ::gai_strerror(lookup));
  }
  AddrInfoPtr addresses(found);
  std::string lastError = "no address";
  for (addrinfo* address = addresses.get(); address; address = address->ai_next) {
    os::UniqueFd fd(::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                             address->ai_protocol));
    if (fd.get() < 0) {
      lastError = SystemError(errno);
      continue;
    }
    bool connected = ::connect(fd.get(), address->ai_addr, address->ai_addrlen) == 0;
    if (!connected) {
      if (errno != EINPROGRESS) {
        lastError = SystemError(errno);
        continue;
      }
      // All addresses share this deadline, so a timeout returns at once: nothing is left for the
      // next address.
      if (!WaitFor(fd.get(), POLLOUT, deadline)) {
        return Status(ErrorKind::kTransient, "connecting to " + peer + " timed out after " +
                                                 std::to_string(endpoint.connectTimeoutMs) + " ms");
      }
      // Writable only means the attempt has finished; SO_ERROR tells whether it succeeded.
      int socketError = 0;
      socklen_t length = sizeof socketError;
      ::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &socketError, &length);
      if (socketError != 0) {
        lastError = SystemError(socketError);
        continue;
      }
    }
    return MailSocket{std::move(fd), peer, endpoint.readTimeoutMs, endpoint.deadline};
  }
  return Status(ErrorKind::kTransient, "cannot connect to " + peer + ": " + lastError);
}

}  // namespace bf::mail

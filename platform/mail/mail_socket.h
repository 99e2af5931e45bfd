#pragma once
// The connected socket under a mail stream, with the deadlines every wait on it keeps. The
// plain stream and the TLS stream (in the TLS part) both talk over one; STARTTLS hands it
// from the first to the second.
#include <chrono>
#include <string>

#include "platform/mail/mail_endpoint.h"
#include "platform/mail/mail_status.h"
#include "platform/os/unique_fd.h"

namespace bf::mail {

using Clock = std::chrono::steady_clock;

struct MailSocket {
  os::UniqueFd fd;       // non-blocking
  std::string peer;      // "host:port", for messages
  int readTimeoutMs = kDefaultReadTimeoutMs;
  // The end of the whole command the connection serves (Endpoint::deadline).
  Clock::time_point commandDeadline = Clock::time_point::max();

  // The end of the next read or write: the read timeout from now, within the command's time.
  Clock::time_point ReadDeadline() const;
  // What a wait that reached its deadline reports: silence, or the command's time used up.
  Status Silent() const;
  Status OutOfTime() const;
  Status ClosedByPeer() const;
  Status NotConnected() const;
};

// Opens a TCP connection to the endpoint within deadline (the first address that answers).
Result<MailSocket> ConnectMailSocket(const Endpoint& endpoint, Clock::time_point deadline);

// Waits until fd is ready for events (POLLIN, POLLOUT); false when the deadline passed first.
// A failed poll reports ready, so that the following call names the error.
bool WaitFor(int fd, short events, Clock::time_point deadline);

// strerror(code).
std::string SystemError(int code);

}  // namespace bf::mail

#pragma once
// Names a process so that another process can later tell whether it still runs: the host
// name, the boot's id, the process id and the process's start time. A process id alone is
// reused; together with the start time within one boot of one machine it is not.
#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace bf::os {

// "host boot-id pid start-ticks" of the calling process; a failure says what /proc or the host
// name could not tell.
Result<std::string> OwnProcessIdentity();

enum class Liveness {
  kRunning,  // the named process runs on this machine
  kGone,     // it was of this machine and runs no longer (or the machine booted since)
  kUnknown,  // another machine's, or not an identity: nothing can be said
};

Liveness ProcessLiveness(std::string_view identity);

}  // namespace bf::os

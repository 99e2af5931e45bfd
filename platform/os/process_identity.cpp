#include "platform/os/process_identity.h"

#include <unistd.h>

#include <climits>
#include <vector>

#include "platform/os/atomic_file.h"
#include "platform/text/leading_integer.h"

namespace bf::os {

namespace {

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

Result<std::string> BootId() {
  constexpr const char* kBootIdFile = "/proc/sys/kernel/random/boot_id";
  std::string id;
  if (Status read = ReadWholeFile(kBootIdFile, id); !read) return read;
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  if (id.empty()) return Status(ErrorKind::kLocal, std::string("no boot id in ") + kBootIdFile);
  return id;
}

// Field 22 of /proc/<pid>/stat: clock ticks from boot to the process's start; empty when the
// process is gone. The command name in field 2 may hold spaces and parentheses, so counting
// starts after its last ")".
std::string StartTicks(const std::string& pid) {
  std::string stat;
  if (!ReadWholeFile("/proc/" + pid + "/stat", stat)) return {};
  std::size_t at = stat.rfind(')');
  if (at == std::string::npos) return {};
  std::string_view rest = std::string_view(stat).substr(at + 1);
  // After ")" come field 3 (state) onwards; the start time is the 20th of those.
  for (int field = 3; field <= 22; ++field) {
    const std::size_t begin = rest.find_first_not_of(' ');
    if (begin == std::string_view::npos) return {};
    rest.remove_prefix(begin);
    const std::size_t end = rest.find(' ');
    // A killed process its parent has not yet collected runs no longer.
    if (field == 3 && (rest.front() == 'Z' || rest.front() == 'X')) return {};
    if (field == 22) return std::string(rest.substr(0, end));
    if (end == std::string_view::npos) return {};
    rest.remove_prefix(end);
  }
  return {};
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) break;
    text.remove_prefix(begin);
    const std::size_t end = text.find(' ');
    words.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end);
  }
  return words;
}

}  // namespace

Result<std::string> OwnProcessIdentity() {
  const std::string pid = std::to_string(::getpid());
  // The identity is words joined by spaces: a host name holding one could not be read back.
  const std::string host = HostName();
  if (host.empty() || host.find(' ') != std::string::npos)
    return Status(ErrorKind::kLocal, "no host name that can name a process: \"" + host + "\"");
  Result<std::string> boot = BootId();
  if (!boot) return boot.status();
  const std::string start = StartTicks(pid);
  if (start.empty()) return Status(ErrorKind::kLocal, "no start time in /proc/" + pid + "/stat");
  return host + " " + *boot + " " + pid + " " + start;
}

Liveness ProcessLiveness(std::string_view identity) {
  const auto words = Words(identity);
  if (words.size() != 4 || !bf::text::ParseDecimal<std::uint64_t>(words[2]) || !bf::text::ParseDecimal<std::uint64_t>(words[3])) return Liveness::kUnknown;
  if (words[0] != HostName()) return Liveness::kUnknown;
  const Result<std::string> boot = BootId();
  if (!boot) return Liveness::kUnknown;
  if (words[1] != *boot) return Liveness::kGone;
  return StartTicks(std::string(words[2])) == words[3] ? Liveness::kRunning : Liveness::kGone;
}

}  // namespace bf::os

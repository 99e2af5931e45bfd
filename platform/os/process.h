#pragma once
// Child processes, always started with an argument vector, never through a shell.
#include <optional>
#include <string>
#include <vector>

#include "platform/base/status.h"
#include "platform/os/unique_fd.h"

namespace bf::os {

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not exit normally
  std::string output; // standard output, when captured
};

// Starts program with arguments (argv[0] is program itself) detached from the caller: the
// caller does not wait. A failure says why it could not be started.
Status StartDetached(const std::string& program, const std::vector<std::string>& arguments);

// Opens a file, folder or URL with the desktop's open action (xdg-open), as one argument.
Status OpenWithDesktop(const std::string& target);

class ChildProcess {
 public:
  // Starts program; its standard output is captured when captureOutput is set. A failure says
  // why it could not be started.
  static Result<ChildProcess> Start(const std::string& program, const std::vector<std::string>& arguments,
                                    bool captureOutput);
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept;
  ChildProcess& operator=(ChildProcess&& other) noexcept;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits up to milliseconds for the child to end, reading its output meanwhile. Returns the
  // result once it ended, nullopt while it still runs.
  std::optional<ProcessResult> Wait(int milliseconds);
  void Kill();

 private:
  ChildProcess(int pid, UniqueFd output) : m_pid(pid), m_outputFd(std::move(output)) {}
  void Release();  // closes the pipe and collects the child if it has ended

  int m_pid = -1;  // -1 once the child was collected
  UniqueFd m_outputFd;
  std::string m_output;
};

}  // namespace bf::os

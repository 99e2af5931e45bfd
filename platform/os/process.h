#pragma once
// Child processes, always started with an argument vector, never through a shell.
#include <optional>
#include <string>
#include <vector>

namespace bf::os {

struct ProcessResult {
  int exitCode = -1;  // -1 when it could not be started or did not exit normally
  std::string output; // standard output, when captured
};

// Starts program with arguments (argv[0] is program itself) detached from the caller: the
// caller does not wait. Returns false when it could not be started.
bool StartDetached(const std::string& program, const std::vector<std::string>& arguments);

// Opens a file, folder or URL with the desktop's open action (xdg-open), as one argument.
bool OpenWithDesktop(const std::string& target);

class ChildProcess {
 public:
  // Starts program; its standard output is captured when captureOutput is set.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments, bool captureOutput);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return m_pid > 0; }
  // Waits up to milliseconds for the child to end, reading its output meanwhile. Returns the
  // result once it ended, nullopt while it still runs.
  std::optional<ProcessResult> Wait(int milliseconds);
  void Kill();

 private:
  int m_pid = -1;
  int m_outputFd = -1;
  std::string m_output;
};

}  // namespace bf::os

#include "platform/os/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

extern char** environ;

namespace bf::os {

namespace {

// The pointers lead into the strings of arguments, which must stay alive and unchanged until the
// spawn call returns. The closing null marks the end of the list.
std::vector<char*> ArgumentVector(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// A started child: its process id and, when its output is captured, the pipe's reading end.
struct Spawned {
  int pid = -1;
  UniqueFd output;
};

// Spawns program; with captureOutput set, its standard output goes to a pipe returned with it.
Result<Spawned> Spawn(const std::string& program, const std::vector<std::string>& arguments, bool captureOutput,
                      bool newSession) {
  std::vector<std::string> all = arguments;
  // The list includes argv[0], so an empty one gets the program's name, and a caller that passes
  // arguments must put the name first, as OpenWithDesktop does.
  if (all.empty()) all.push_back(program);
  auto argv = ArgumentVector(all);
  int pipeFds[2] = {-1, -1};
  if (captureOutput && ::pipe2(pipeFds, O_CLOEXEC) != 0)
    return Status(ErrorKind::kLocal, "cannot make a pipe for " + program + ": " + std::strerror(errno));
  // The parent's writing end must not outlive this function: while it stayed open, the reader
  // would never see the end of the output.
  UniqueFd readEnd(pipeFds[0]), writeEnd(pipeFds[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Both pipe ends are close-on-exec, but the copy made on standard output is not, so the child
  // keeps just that one.
  if (captureOutput)
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (newSession) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  // As in a shell, a name without a slash is looked up in PATH and one with a slash is taken as a
  // path.
  const bool searchPath = program.find('/') == std::string::npos;
  const int rc = searchPath ? posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ)
                            : posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns the error number itself, so errno is not consulted.
  if (rc != 0) return Status(ErrorKind::kLocal, "cannot start " + program + ": " + std::strerror(rc));
  return Spawned{pid, std::move(readEnd)};
}

}  // namespace

Status StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
  // A double fork would hide the child's exit; a new session and a reaper-less parent that exits
  // soon is enough for a program that lives for one request.
  Result<Spawned> child = Spawn(program, arguments, false, true);
  if (!child) return child.status();
  const int pid = child->pid;
  // Reap it if it ends at once (a missing program ends with 127).
  int status = 0;
  // Twenty looks 5 ms apart, about 100 ms in all; a child still running after that counts as
  // started.
  for (int i = 0; i < 20; ++i) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // Any other exit code, even a non-zero one, counts as a successful start.
      if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        return Status(ErrorKind::kLocal, "cannot start " + program + ": it could not be run");
      if (!WIFEXITED(status))
        return Status(ErrorKind::kLocal, program + " ended at once by signal " + std::to_string(WTERMSIG(status)));
      return {};
    }
    if (done < 0) return Status(ErrorKind::kLocal, "cannot follow " + program + ": " + std::strerror(errno));
    ::usleep(5000);
  }
  return {};
}

Status OpenWithDesktop(const std::string& target) { return StartDetached("xdg-open", {"xdg-open", target}); }

Result<ChildProcess> ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                                         bool captureOutput) {
  Result<Spawned> child = Spawn(program, arguments, captureOutput, false);
  if (!child) return child.status();
  return ChildProcess(child->pid, std::move(child->output));
}

// The source's id becomes -1, so only one object waits for or kills the child.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_pid(std::exchange(other.m_pid, -1)), m_outputFd(std::move(other.m_outputFd)), m_output(std::move(other.m_output)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    Release();
    m_pid = std::exchange(other.m_pid, -1);
    m_outputFd = std::move(other.m_outputFd);
    m_output = std::move(other.m_output);
  }
  return *this;
}

ChildProcess::~ChildProcess() { Release(); }

void ChildProcess::Release() {
  // Does not block: a child that has already ended is reaped, a running one is left to go on. To
  // end it, call Kill before the object goes.
  m_outputFd.Reset();
  if (m_pid > 0) ::waitpid(m_pid, nullptr, WNOHANG);
  m_pid = -1;
}

std::optional<ProcessResult> ChildProcess::Wait(int milliseconds) {
  if (m_pid <= 0) return ProcessResult{};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (m_outputFd.valid()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd poller{m_outputFd.get(), POLLIN, 0};
      const int ready = ::poll(&poller, 1, static_cast<int>(std::max<long long>(0, std::min<long long>(left.count(), 50))));
      if (ready > 0) {
        char buffer[65536];
        const ssize_t n = ::read(m_outputFd.get(), buffer, sizeof buffer);
        if (n > 0) {
          m_output.append(buffer, static_cast<std::size_t>(n));
          continue;
        }
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) m_outputFd.Reset();
      }
    }
    int status = 0;
    const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    // No such child any more: it ended and was collected without us (a parent that ignores
    // SIGCHLD passes that on, and then the system collects every child itself). Its exit code
    // is lost; waiting longer would only reach the deadline.
    const bool collectedElsewhere = done < 0 && errno == ECHILD;
    if (done == m_pid || collectedElsewhere) {
      if (m_outputFd.valid()) {
        // Ended, but its output may still be in the pipe: drain what is there without waiting
        // for a grandchild that may hold the pipe open.
        ::fcntl(m_outputFd.get(), F_SETFL, O_NONBLOCK);
        char buffer[65536];
        ssize_t n;
        while ((n = ::read(m_outputFd.get(), buffer, sizeof buffer)) > 0)
          m_output.append(buffer, static_cast<std::size_t>(n));
        m_outputFd.Reset();
      }
      const bool exited = !collectedElsewhere && WIFEXITED(status);
      m_pid = -1;
      return ProcessResult{exited ? WEXITSTATUS(status) : -1, std::move(m_output)};
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    if (!m_outputFd.valid()) ::usleep(10000);
  }
}

void ChildProcess::Kill() {
  // The check matters: kill with -1 would signal every process this user may signal. SIGKILL
  // cannot be caught, so the blocking wait that follows reaps the child.
  if (m_pid > 0) {
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
}

}  // namespace bf::os

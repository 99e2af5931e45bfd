#include "platform/os/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

extern char** environ;

namespace bf::os {

namespace {

std::vector<char*> ArgumentVector(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Spawns program; with outputFd set, its standard output goes to a pipe returned there.
int Spawn(const std::string& program, const std::vector<std::string>& arguments, int* outputFd, bool newSession) {
  std::vector<std::string> all = arguments;
  if (all.empty()) all.push_back(program);
  auto argv = ArgumentVector(all);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipeFds[2] = {-1, -1};
  if (outputFd) {
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (newSession) posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  const bool searchPath = program.find('/') == std::string::npos;
  const int rc = searchPath ? posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ)
                            : posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (outputFd) {
    ::close(pipeFds[1]);
    if (rc != 0) {
      ::close(pipeFds[0]);
      return -1;
    }
    *outputFd = pipeFds[0];
  }
  return rc == 0 ? pid : -1;
}

}  // namespace

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
  // A double fork would hide the child's exit; a new session and a reaper-less parent that exits
  // soon is enough for a program that lives for one request.
  const int pid = Spawn(program, arguments, nullptr, true);
  if (pid <= 0) return false;
  // Reap it if it ends at once (a missing program ends with 127).
  int status = 0;
  for (int i = 0; i < 20; ++i) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) && WEXITSTATUS(status) != 127;
    if (done < 0) return false;
    ::usleep(5000);
  }
  return true;
}

bool OpenWithDesktop(const std::string& target) { return StartDetached("xdg-open", {"xdg-open", target}); }

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments, bool captureOutput) {
  m_pid = Spawn(program, arguments, captureOutput ? &m_outputFd : nullptr, false);
}

ChildProcess::~ChildProcess() {
  if (m_outputFd >= 0) ::close(m_outputFd);
  if (m_pid > 0) ::waitpid(m_pid, nullptr, WNOHANG);
}

std::optional<ProcessResult> ChildProcess::Wait(int milliseconds) {
  if (m_pid <= 0) return ProcessResult{};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (m_outputFd >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd poller{m_outputFd, POLLIN, 0};
      const int ready = ::poll(&poller, 1, static_cast<int>(std::max<long long>(0, std::min<long long>(left.count(), 50))));
      if (ready > 0) {
        char buffer[65536];
        const ssize_t n = ::read(m_outputFd, buffer, sizeof buffer);
        if (n > 0) {
          m_output.append(buffer, static_cast<std::size_t>(n));
          continue;
        }
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
          ::close(m_outputFd);
          m_outputFd = -1;
        }
      }
    }
    int status = 0;
    const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    if (done == m_pid && m_outputFd < 0) {
      m_pid = -1;
      return ProcessResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::move(m_output)};
    }
    if (done == m_pid) {
      // Ended, but its output may still be in the pipe: drain what is there without waiting for
      // a grandchild that may hold the pipe open.
      ::fcntl(m_outputFd, F_SETFL, O_NONBLOCK);
      char buffer[65536];
      ssize_t n;
      while ((n = ::read(m_outputFd, buffer, sizeof buffer)) > 0) m_output.append(buffer, static_cast<std::size_t>(n));
      ::close(m_outputFd);
      m_outputFd = -1;
      m_pid = -1;
      return ProcessResult{WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::move(m_output)};
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    if (m_outputFd < 0) ::usleep(10000);
  }
}

void ChildProcess::Kill() {
  if (m_pid > 0) {
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
}

}  // namespace bf::os

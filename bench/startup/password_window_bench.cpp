// How often another local user's reader loop catches UPDATESERVER's password in the process
// list: a thread reads every /proc/<pid>/cmdline without pause while the benchmark starts the
// engine N times, each with its own password, and as many runs, with the same arguments, of two
// programs measured in the same minutes: one that does nothing (the baseline: nothing overwrites
// its arguments) and a static one that blanks its arguments from its preinit entry (the floor:
// the earliest any program can, so what it loses is the exec itself). Prints how many runs'
// passwords were seen for each and the engine's ratios to both, and the engine's answer is
// checked (the last password stored). Usage: password_window_bench [runs] (default 2000).
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/atomic_file.h"
#include "tests/support/engine_sandbox.h"

extern char** environ;

namespace {

constexpr const char* kMarker = "Pw-bench-";

class Reader {
 public:
  Reader() : m_thread([this] { Loop(); }) {}
  ~Reader() {
    m_stop = true;
    m_thread.join();
  }
  std::size_t SeenWithPrefix(const std::string& prefix) {
    std::lock_guard lock(m_mutex);
    std::size_t count = 0;
    for (const auto& seen : m_seen) count += seen.rfind(prefix, 0) == 0;
    return count;
  }

 private:
  void Loop() {
    while (!m_stop) {
      DIR* proc = ::opendir("/proc");
      if (!proc) return;
      while (const dirent* entry = ::readdir(proc)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        std::string bytes;
        if (!bf::os::ReadWholeFile(std::string("/proc/") + entry->d_name + "/cmdline", bytes)) continue;
        for (std::size_t at = bytes.find(kMarker); at != std::string::npos; at = bytes.find(kMarker, at + 1)) {
          const std::size_t end = bytes.find('\0', at);
          std::lock_guard lock(m_mutex);
          m_seen.insert(bytes.substr(at, end - at));
        }
      }
      ::closedir(proc);
    }
  }
  std::atomic<bool> m_stop{false};
  std::mutex m_mutex;
  std::set<std::string> m_seen;
  std::thread m_thread;
};

void RunOnce(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::exit(2);
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
}

std::vector<std::string> UpdateServer(const std::string& password) {
  return {"UPDATESERVER", "?acc", "?mail.example.org", "?IMAP4", "?143", "?ann", "?" + password, "?10", "?", "?",
          "?0", "?INBOX", "?", "?", "?", "?", "?", "?"};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 2000;
  bf::testing::EngineSandbox box;
  ::setenv("XDG_CONFIG_HOME", box.ConfigHome().c_str(), 1);
  const std::string engine = box.EngineDir() + "ostrel";
  box.Run({"ADDSERVER", "?acc"});
  std::string last;
  {
    Reader reader;
    for (int i = 0; i < runs; ++i) {
      RunOnce(DO_NOTHING, UpdateServer(std::string(kMarker) + "base-" + std::to_string(i)));
      RunOnce(BLANK_AT_START, UpdateServer(std::string(kMarker) + "floor-" + std::to_string(i)));
      last = std::string(kMarker) + "engine-" + std::to_string(i);
      RunOnce(engine, UpdateServer(last));
    }
    const std::size_t baseline = reader.SeenWithPrefix(std::string(kMarker) + "base-");
    const std::size_t floor = reader.SeenWithPrefix(std::string(kMarker) + "floor-");
    const std::size_t seen = reader.SeenWithPrefix(std::string(kMarker) + "engine-");
    const auto ratio = [](std::size_t part, std::size_t whole) {
      return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : 0.0;
    };
    std::printf("password seen of %d runs: do-nothing %zu, blank-at-start %zu, ostrel %zu "
                "(ratio to do-nothing %.3f, to blank-at-start %.3f)\n",
                runs, baseline, floor, seen, ratio(seen, baseline), ratio(seen, floor));
  }
  if (box.Run({"GETSERVER", "?acc"}).find(last) == std::string::npos) {
    std::fprintf(stderr, "the last password was not stored\n");
    return 1;
  }
  return 0;
}

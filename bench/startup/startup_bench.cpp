// Times many runs of "ostrel READREG X" against as many runs of a program that does nothing,
// in one run of the benchmark, and prints the medians and their ratio.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/engine_sandbox.h"

extern char** environ;

namespace {

double RunOnce(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::exit(2);
  int status = 0;
  waitpid(pid, &status, 0);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 300;
  bf::testing::EngineSandbox box;
  ::setenv("XDG_CONFIG_HOME", box.ConfigHome().c_str(), 1);
  const std::string engine = box.EngineDir() + "ostrel";
  box.Run({"WRITEREG", "?X", "?benchmark"});
  if (box.Run({"READREG", "?X"}) != "benchmark") {
    std::fprintf(stderr, "READREG gave a wrong answer\n");
    return 1;
  }
  std::vector<double> baseline, engineRuns;
  for (int i = 0; i < runs; ++i) {
    baseline.push_back(RunOnce(DO_NOTHING, {}));
    engineRuns.push_back(RunOnce(engine, {"READREG", "?X"}));
  }
  const double base = Median(baseline), read = Median(engineRuns);
  std::printf("%-28s %8.3f ms\n", "do-nothing program", base);
  std::printf("%-28s %8.3f ms  ratio %.2f (goal <= 3)\n", "ostrel READREG X", read, read / base);
  return 0;
}

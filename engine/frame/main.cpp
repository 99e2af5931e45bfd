// Ostrel: started once per request with a command word and its operands.
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/frame/engine_start.h"
#include "engine/frame/secret_operands.h"

namespace {

// Log-off and shut-down end the run like any other end: exit code 0.
void EndOnSignal(int) { std::_Exit(0); }

// The dynamic loader calls the program's .preinit_array entries with argc, argv and envp once
// the program and its libraries are mapped and relocated, before any initializer: the earliest
// point at which code of the program can run. Only an executable has this array.
void TakeSecretOperandsAtStart(int argc, char** argv, char**) { ostrel::frame::TakeSecretOperands(argc, argv); }
[[gnu::section(".preinit_array"), gnu::used]] constexpr void (*kAtStart)(int, char**, char**) =
    TakeSecretOperandsAtStart;

}  // namespace

int main(int argc, char** argv) {
  // A reader that goes away must not kill the engine; the reply writer notices instead.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGTERM, EndOnSignal);
  std::signal(SIGHUP, EndOnSignal);
  // A caller that ignores SIGCHLD passes that on, and the system would then collect the dialog
  // helper without its exit code, which tells an accepted dialog from a cancelled one.
  std::signal(SIGCHLD, SIG_DFL);
  ostrel::run::Run run(std::vector<std::string>(argv, argv + argc));
  ostrel::frame::ReleaseSecretOperands(argc, argv);
  ostrel::frame::EngineStart(run);
  return 0;
}

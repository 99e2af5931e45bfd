#include "engine/run/dialogs.h"

#include <cstdlib>

#include "engine/run/standard_error.h"
#include "engine/store/installation.h"
#include "platform/os/process.h"
#include "platform/text/utf.h"

namespace ostrel::run {

namespace {

constexpr const char* kDialogHelper = "ostrel-dialogs";

// Runs the dialog helper and waits for it a second at a time, the watchdog counting each one.
// Returns the helper's output when it ended with exit code 0 (accepted), nullopt otherwise.
std::optional<std::string> RunDialog(Run& run, const std::vector<std::string>& arguments) {
  if (store::EngineFolder().empty()) return std::nullopt;  // no helper program from the current folder
  const std::string helper = store::EngineFolder() + kDialogHelper;
  std::vector<std::string> argv{helper};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // A helper that cannot be started is a dialog not shown: the caller goes on as if cancelled.
  bf::Result<bf::os::ChildProcess> started = bf::os::ChildProcess::Start(helper, argv, true);
  if (!started) return std::nullopt;
  bf::os::ChildProcess& child = *started;
  for (;;) {
    if (auto result = child.Wait(1000)) {
      if (result->exitCode != 0) return std::nullopt;
      return result->output;
    }
    if (!run.Tick()) {
      child.Kill();
      run.EndProcessByWatchdog();
    }
  }
}

void PrintMessage(std::u16string_view text) { TellOnStandardError(bf::text::U8(text)); }

}  // namespace

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

void ShowMessage(Run& run, std::u16string_view text) {
  if (!HasDisplay() || !RunDialog(run, {"message", bf::text::U8(text)})) PrintMessage(text);
}

std::optional<std::string> AskSaveFile(Run& run, std::u16string_view title, std::string_view initialFolder,
                                       std::string_view suggestedName) {
  if (!HasDisplay()) return std::nullopt;
  // One file type, named by the proposed name's extension, which is also the default extension.
  const std::size_t dot = suggestedName.rfind('.');
  const std::string extension = dot == std::string_view::npos ? std::string() : std::string(suggestedName.substr(dot));
  auto chosen = RunDialog(run, {"save", bf::text::U8(title), std::string(initialFolder), std::string(suggestedName),
                                extension});
  if (!chosen || chosen->empty()) return std::nullopt;
  return chosen;
}

std::optional<std::string> AskFolder(Run& run, std::u16string_view caption, std::string_view initialFolder) {
  if (!HasDisplay()) return std::nullopt;
  auto chosen = RunDialog(run, {"folder", bf::text::U8(caption), std::string(initialFolder)});
  if (!chosen || chosen->empty()) return std::nullopt;
  return chosen;
}

}  // namespace ostrel::run

#pragma once
// The engine's dialogs. The GUI toolkit never enters the engine process: each dialog is shown by
// the small helper program ostrel-dialogs beside the engine, which the engine starts and waits
// for while the watchdog counts. Without a display (no DISPLAY or WAYLAND_DISPLAY) a dialog counts
// as cancelled and a message box goes to standard error.
#include <optional>
#include <string>
#include <string_view>

#include "engine/run/run.h"

namespace ostrel::run {

bool HasDisplay();
void ShowMessage(Run& run, std::u16string_view text);
// The chosen file path (UTF-8), or nullopt when cancelled.
std::optional<std::string> AskSaveFile(Run& run, std::u16string_view title, std::string_view initialFolder,
                                       std::string_view suggestedName);
// The chosen folder (UTF-8), or nullopt when cancelled.
std::optional<std::string> AskFolder(Run& run, std::u16string_view caption, std::string_view initialFolder);

}  // namespace ostrel::run

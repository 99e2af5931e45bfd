#pragma once
// Theme services: theme reading and listing, background pictures, version and update check.
#include "engine/frame/run.h"

namespace ostrel::themes {

void RunNewKelWarning(frame::Run& run);
void RunSetKelVersion(frame::Run& run);
void RunVersion(frame::Run& run);
void RunThemeList(frame::Run& run);
void RunThemeInfo(frame::Run& run);
void RunThemeSounds(frame::Run& run);
void RunSystemThemeInfo(frame::Run& run);
void RunTheme(frame::Run& run);
void RunSystemTheme(frame::Run& run);
void RunBuildBackground(frame::Run& run);
void RunBuildDb(frame::Run& run);
void RunCheckUpdates(frame::Run& run);

}  // namespace ostrel::themes

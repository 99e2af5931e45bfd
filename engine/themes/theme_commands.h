#pragma once
// Theme services: theme reading and listing, background pictures, version and update check.
#include "engine/run/run.h"

namespace ostrel::themes {

void RunNewKelWarning(run::Run& run);
void RunSetKelVersion(run::Run& run);
void RunVersion(run::Run& run);
void RunThemeList(run::Run& run);
void RunThemeInfo(run::Run& run);
void RunThemeSounds(run::Run& run);
void RunSystemThemeInfo(run::Run& run);
void RunTheme(run::Run& run);
void RunSystemTheme(run::Run& run);
void RunBuildBackground(run::Run& run);
void RunBuildDb(run::Run& run);
void RunCheckUpdates(run::Run& run);

}  // namespace ostrel::themes

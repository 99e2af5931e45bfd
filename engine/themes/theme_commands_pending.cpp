// Commands of this subsystem that are recognised but do no work yet.
#include "engine/themes/theme_commands.h"

namespace ostrel::themes {

void RunNewKelWarning(frame::Run&) {}
void RunSetKelVersion(frame::Run&) {}
void RunVersion(frame::Run&) {}
void RunThemeList(frame::Run&) {}
void RunThemeInfo(frame::Run&) {}
void RunThemeSounds(frame::Run&) {}
void RunSystemThemeInfo(frame::Run&) {}
void RunTheme(frame::Run&) {}
void RunSystemTheme(frame::Run&) {}
void RunBuildBackground(frame::Run&) {}
void RunBuildDb(frame::Run&) {}
void RunCheckUpdates(frame::Run&) {}

}  // namespace ostrel::themes

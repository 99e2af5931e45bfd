// THEMELIST, THEMEINFO, SYSTEMTHEMEINFO, THEMESOUNDS, THEME and SYSTEMTHEME. None reports an
// error: a missing theme, file or folder reads as empty text.
#include "engine/themes/theme_commands.h"

#include "engine/themes/theme_reader.h"
#include "engine/themes/theme_text.h"
#include "platform/text/codepage.h"
#include "platform/text/utf.h"

namespace ostrel::themes {

namespace {

constexpr int kThemeArgument = 2;

// The reader's texts are Windows-1252 bytes, so they are decoded here, at the last step.
// ListInstalledThemes already gives UTF-8 and must not pass through here, or its non-ASCII letters
// would be decoded twice.
void ReplyThemeText(run::Run& run, const std::string& cp1252) { run.WriteReply(bf::text::FromCp1252(cp1252)); }

std::string ThemeArgument(const run::Run& run) { return run.CommandArgumentUtf8(kThemeArgument); }

// isPath decides whether the argument is a folder name below the installed themes or a path of its
// own. With no theme file the reply still has its five fields: four TABs, then 999.
void ReplyThemeInfo(run::Run& run, bool isPath) {
  ReplyThemeText(run, ReadThemeInfoFromText(LoadThemeText(ThemeArgument(run), isPath)));
}

void ReplyThemeVariables(run::Run& run, bool isPath) {
  ReplyThemeText(run, ReadThemeVariables(ThemeArgument(run), isPath));
}

}  // namespace

void RunThemeList(run::Run& run) { run.WriteReply(bf::text::U16(ListInstalledThemes())); }

void RunThemeInfo(run::Run& run) { ReplyThemeInfo(run, false); }
void RunSystemThemeInfo(run::Run& run) { ReplyThemeInfo(run, true); }

void RunThemeSounds(run::Run& run) {
  ReplyThemeText(run, ReadThemeSoundsFromText(LoadThemeText(ThemeArgument(run), false)));
}

void RunTheme(run::Run& run) { ReplyThemeVariables(run, false); }
void RunSystemTheme(run::Run& run) { ReplyThemeVariables(run, true); }

}  // namespace ostrel::themes

#pragma once
// The replies of the theme commands, built from a theme text (Windows-1252 bytes, lines joined).
// ReadThemeVariables keeps the single left-to-right scan of the tolerant reader, element by
// element, but answers each "where is this tag from here on" through a TagIndex, so reading costs
// about the size of the file rather than its square.
#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel::themes {

// No caller reads more than a few megabytes of reply; a pathological theme (thousands of
// unclosed repeats of one key) could otherwise ask for gigabytes. Entries beyond it are dropped.
inline constexpr std::size_t kMaxReplyBytes = 64u << 20;

// The THEME reply: key, TAB, value, TAB for every leaf element in document order.
std::string ReadThemeVariablesFromText(std::string_view text);
std::string ReadThemeVariables(std::string_view nameOrPath, bool isPath);

// The THEMESOUNDS reply: key, TAB, value, TAB for every "sound_" element with a value.
std::string ReadThemeSoundsFromText(std::string_view text);

// The THEMEINFO reply: name, creator, description, thumbnail and accounts, TAB between them.
std::string ReadThemeInfoFromText(std::string_view text);
// The accounts field: a whole number from 0 to 14 stays, anything else is "999" (unlimited).
std::string AccountsField(std::string_view accounts);

// The THEMELIST reply: folder, TAB, theme name for every sub-folder of the installed themes
// folder, TAB between entries. As UTF-8: folder names are file names, theme names were
// converted from Windows-1252.
std::string ListInstalledThemes();

}  // namespace ostrel::themes

#pragma once
// The document halves of the designer's file commands, shared by the window and the headless
// re-save so both bring a theme into the same form.
#include <QString>

#include <functional>

#include "designer/model/theme_file_reader.h"
#include "designer/model/theme_variables.h"
#include "platform/base/status.h"

namespace kestrine::document {

inline constexpr char kMandatoryFieldsMissing[] = "Mandatory fields missing, some values set to default";

// Said of a theme file the designer may not read (%1 the file, %2 the system's reason).
inline constexpr char kUnreadableThemeFile[] = "The theme file %1 cannot be read: %2";

// The engine reads no theme file larger than this; such a file is refused as too large rather
// than read as one without variables.
inline constexpr qint64 kMaxThemeXmlBytes = qint64{64} << 20;
// Said of a theme file over that limit (%1 the file, %2 its size in MiB, %3 the limit in MiB).
inline constexpr char kThemeFileTooLarge[] = "The theme file %1 is too large: %2 MiB, over the %3 MiB limit of theme files";

using Progress = std::function<void(int)>;

struct OpenedDocument {
  bool defaultsMissing = false;  // defaults had to be added
  int pairs = 0;                 // the variables the file gave
};

// What the reader makes of the file at path, or why there is nothing to trust: the file cannot
// be opened for reading (kUnreadableThemeFile), it is over kMaxThemeXmlBytes (kThemeFileTooLarge,
// refused), or the reader failed.
bf::Result<ThemeReply> ReadThemeReply(const QString& path, const ThemeReader& reader);

// Opening: the file's variables through the reader, the missing defaults added, the whole
// sorted. The opening flag is held meanwhile and both flags are clear afterwards. When defaults
// had to be added, defaultsMissing runs before the sort (the window tells the author at that
// point). A reader that fails, or a file that cannot be read, changes nothing, so that the
// document open before stays whole; the failure says why, for the author.
bf::Result<OpenedDocument> OpenThemeDocument(ThemeVariables& document, const QString& path, const ThemeReader& reader,
                                             const Progress& progress = {},
                                             const std::function<void()>& defaultsMissing = {});

// SYSTEMTHEME of the engine in designerFolder, run without an event loop, its reply taken whole
// or refused (the engine not started, died, stuck, or wrote more than any theme holds).
ThemeReader EngineThemeReader(const QString& designerFolder);

// The same SYSTEMTHEME call for the window, whose event loop keeps turning while it waits.
ThemeReply ReadThemeWithEngine(const QString& designerFolder, const QString& themePath,
                               const std::function<void()>& whileWaiting = {});

// A new theme: empty, then the defaults, sorted.
void NewThemeDocument(ThemeVariables& document, const Progress& progress = {});

// Saving: file names spelt as the files of the target's folder are (MatchFileNamesToFolder),
// sorted, then written. Fails with the system's reason when the file could not be written.
bf::Status SaveThemeDocument(ThemeVariables& document, const QString& path, const Progress& progress = {});

// The path of a file chosen inside the theme folder relative to that folder (case-sensitive
// prefix), or empty when it lies outside. themeFolder ends with "/".
QString RelativeToThemeFolder(const QString& chosen, const QString& themeFolder);

// A theme's name made safe as a folder name: no "/" or control characters, no leading or
// trailing spaces and dots, at most 64 characters; "Theme" when nothing is left.
QString ThemeFolderName(const QString& themeName);

// base, or else the first of base + " 2", " 3", ... that is not taken.
QString FirstFreePath(const QString& base, const std::function<bool(const QString& path)>& taken);

// The file a save writes when the author chose the file chosen. A theme is a folder, so a file
// chosen directly in the Themes root becomes theme.xml in a new folder there, named from the theme's
// name (with " 2", " 3", ... when that folder already holds a theme), and the folder is made;
// any other choice is kept.
QString ThemeFileForChoice(const QString& chosen, const QString& themesFolder, const QString& themeName);

// The folder part of a theme file path, with its trailing "/"; empty for an empty path.
QString ThemeFolderOf(const QString& themePath);

}  // namespace kestrine::document

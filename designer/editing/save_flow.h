#pragma once
// "Save theme to disk" as a sequence of steps with its questions, apart from the window, so the
// same rules hold wherever a save starts and tests reach them without widgets.
#include <QImage>
#include <QString>

#include <functional>

#include "designer/model/theme_file_reader.h"
#include "designer/model/theme_variables.h"
#include "platform/base/status.h"

namespace kestrine::document {

inline constexpr char kManualWithoutBackgroundQuestion[] =
    "Theme has background mode manual, but no background is selected. Continue anyway?";
inline constexpr char kNoThumbnailQuestion[] =
    "You have not selected thumbnail for your theme, would you like to select it now?";

inline constexpr char kReplaceThemeFileQuestion[] =
    "%2 already holds a different %1. Replace it with the %1 of this theme?";
inline constexpr char kSaveFailed[] = "The theme could not be saved to %1: %2";
// Said after a save that left something out (%1 the problems, one to a line).
inline constexpr char kSavedWithProblems[] = "The theme was saved, but:\n%1";
inline constexpr char kThemeFilesNotCopied[] = "These files of the theme could not be copied into %1:\n%2";

// What a save needs from its surroundings.
struct SaveSteps {
  std::function<bool(const QString& question)> ask;
  std::function<void(const QString& message)> tell;
  // A theme file to save to, empty when cancelled (asked only when there is no path yet).
  std::function<QString()> choosePath;
  // The gadget the thumbnail is made from, drawn from the folder the theme was just saved to
  // (its pictures are there by then); asked only when a thumbnail is written.
  std::function<bf::Result<QImage>(const QString& themeFolder)> gadgetPicture;
  std::function<void(int step)> progress;
  // Opens the theme properties with their screenshot choice.
  std::function<void()> chooseThumbnail;
  bool updateThumbnails = false;
  // Reads a trial theme file back as the engine does, so that values a save would change are
  // named after it; unset: only missing files are named.
  ThemeReader reader;
  // The folder the theme's own pictures and sounds lie in (where it was opened from or last
  // saved to); a save into another folder copies them there first.
  QString filesFolder;
};

struct SaveOutcome {
  QString path;        // the theme file path afterwards (empty when none was chosen)
  bool written = false;
};

// A manual background style without both background pictures.
bool LacksManualBackground(const ThemeVariables& document);

// The whole save: the background question (not when installing), the path, the theme's own
// files brought into a new folder (a different file there is replaced only when the author says
// so), the sorted write,
// the clean point, the thumbnail when the option asks for one and the theme names its file, and
// the thumbnail question (not when installing), and a warning naming the missing files and the
// values that would not read back (not when installing: the install asks about them). A refused question or a cancelled path saves
// nothing; a failed write is told and leaves the modified flag as it was.
SaveOutcome SaveThemeWithChecks(ThemeVariables& document, const QString& path, bool installing, const SaveSteps& steps);

}  // namespace kestrine::document

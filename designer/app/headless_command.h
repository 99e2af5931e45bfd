#pragma once
// What the designer's commands without a window share:
//
//   kestrine --render | --render-flyout | --resave THEME_XML OUT [options]
//   kestrine --install THEME_XML [--as FOLDER]
//
// the command line (the command word, two places and a table of options), the one way a theme
// is opened without a window, the platform that draws without a display, the picture written
// whole or not at all, and the one exit code of each outcome.
#include <QImage>
#include <QString>

#include <span>

#include "designer/model/theme_variables.h"
#include "platform/base/status.h"

namespace kestrine::document {

// The exit codes of the four commands, one per outcome (kestrine(1)). A failure's kind tells
// which: kRefused is the input the designer refuses (a malformed command line, no such theme
// file, a file that is not a theme, no gadget to install into); any other kind is work that
// failed (the engine, the drawing, a write, an install).
inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitBadInput = 2;
int ExitCodeOf(const bf::Status& outcome);

// Ends a command: says a failure's reason on standard error and returns the outcome's exit code.
int FinishCommand(const bf::Status& outcome);

// Input the designer refuses (exit code 2).
bf::Status Refusal(const QString& reason);

// One option of a command: a flag ("--undocked") or a number that follows the option's name
// ("--mails 3") and must lie within [minimum, maximum].
struct HeadlessOption {
  const char* name;
  bool* flag = nullptr;
  int* number = nullptr;
  int minimum = 0;
  int maximum = 0;
};

struct HeadlessPlaces {
  QString themePath;
  QString outputPath;
};

// Parses argv[1..]: the command word first (skipped), then the two places and the options in
// any order. A malformed line is refused (usage for a wrong number of places); the options it
// names are then left partly set.
bf::Result<HeadlessPlaces> ParseHeadlessCommand(int argc, char** argv, const char* word,
                                                std::span<const HeadlessOption> options, const char* usage);

// A theme opened without a window.
struct OpenedTheme {
  QString path;                  // absolute
  bool defaultsMissing = false;  // the file lacked mandatory keys, now set to their defaults
};

// Opens the theme at path into document as "Open theme for editing" does, through the engine of
// designerFolder (ending in "/"), for every command without a window. Refused: no such theme
// file, or a file that is not a theme (RecognizeTheme). Failed: the file cannot be read, or the
// engine could not read it.
bf::Result<OpenedTheme> OpenThemeWithoutWindow(ThemeVariables& document, const QString& path,
                                               const QString& designerFolder);

// Chooses the offscreen platform unless the caller chose one, and a private runtime folder when
// the session has none. Call before the application object is made.
void PrepareOffscreenPlatform();

// Writes image as a PNG beside path and renames it over path (a link at path is replaced, not
// followed). Fails with the reason, naming the file, when the picture could not be written.
bf::Status WritePictureWhole(const QImage& image, const QString& path);

}  // namespace kestrine::document

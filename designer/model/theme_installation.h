#pragma once
// Installing a theme into the gadget: the installed themes below the gadget folder, the in-use
// test, and the copy that replaces an installed theme.
//
// An install never leaves a half theme under the final name. The theme folder is first copied
// into a staging folder beside the gadget's Themes folder; only a complete copy is renamed into
// place, and the theme it replaces is moved aside first and removed last, so an interrupted or
// failed copy leaves the installed theme as it was. Symbolic links in a theme folder are never
// followed out of it: a link to a file inside the folder is copied as that file, every other
// link (and anything that is not a file or folder) is left out and reported.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kestrine::document {

inline constexpr char kGadgetNotInstalled[] = "Tarnwick is not installed!";
inline constexpr char kThemeInUse[] =
    "Theme is currently in use. Change theme in Gadget or install theme with other name.";
inline constexpr char kInstallFailed[] = "Install failed, theme is currently being used by gadget";
inline constexpr char kInstallCompleted[] = "Install completed successfully.";
inline constexpr char kCopyCancelled[] = "Cancelled";
inline constexpr char kUnknownTheme[] = "Unknown Theme";
inline constexpr char kThemeAlreadyExists[] = "Theme already exists, upgrade!";
inline constexpr char kInstallManualBackgroundQuestion[] =
    "Theme has background mode manual, but no background is selected. This may cause unexpected results, "
    "continue anyway?";
inline constexpr char kBadFolderName[] = "A theme folder cannot be named \"%1\".";

// gadgetFolder + "Themes/" (gadgetFolder ends with "/").
QString InstalledThemesFolder(const QString& gadgetFolder);

// The name an installed theme is listed under: its "name" as the engine reads it from the
// folder's theme.xml. The reader gets the theme.xml path and returns the name.
using ThemeNameReader = std::function<QString(const QString& themeXml)>;
// SYSTEMTHEMEINFO of the engine in designerFolder, first field.
ThemeNameReader EngineThemeNameReader(const QString& designerFolder);

struct InstalledTheme {
  QString folder;       // full path, without a trailing "/"
  QString displayName;  // "Unknown Theme" when the folder has no readable theme.xml
  QString location;     // the folder's own name
};
// The sub-folders of themesFolder in the order the file system lists them.
std::vector<InstalledTheme> ListInstalledThemes(const QString& themesFolder, const ThemeNameReader& readName);

// A name usable as one folder below the Themes folder: not empty, ".", "..", and without "/"
// or control characters. A theme's name becomes its folder name, and a name such as "../x"
// would otherwise place or remove files outside the gadget.
bool IsPlainFolderName(const QString& name);

// path when nothing is there, else the first free "path 2", "path 3", ...
QString UnusedFolderPath(const QString& path);

// Removes path; with recursive, everything in it first. Symbolic links are removed, never
// followed. Stops at the first entry that cannot be removed (false).
bool DeleteFolder(const QString& path, bool recursive);

// The gadget holds folder: renaming it away (to folder + stamp) and back fails, or a process
// has something below it open.
bool FolderInUse(const QString& folder, const QString& stamp);

// Called before each entry is copied with its path relative to the source; false aborts.
using CopyStep = std::function<bool(const QString& relativePath)>;

struct CopyReport {
  bool complete = false;
  bool aborted = false;  // the step said stop
  QString error;         // what failed, when neither complete nor aborted
  QStringList skipped;   // relative paths left out (links out of the folder, special files)
};
// Copies the contents of source into target (which must exist).
CopyReport CopyFolderContents(const QString& source, const QString& target, const CopyStep& step = {});

enum class InstallOutcome { Completed, InUse, Cancelled, Failed };

struct InstallResult {
  InstallOutcome outcome = InstallOutcome::Failed;
  QString detail;       // the cause of a failure, for logs and standard error
  QStringList skipped;  // as CopyReport::skipped
};

// Installs the contents of themeFolder as target (a folder below the Themes folder, existing or
// not). started names the temporary folders of this install.
InstallResult InstallTheme(const QString& themeFolder, const QString& target, const QDateTime& started,
                           const CopyStep& step = {});

// The message the author is shown for an outcome.
QString InstallMessage(InstallOutcome outcome);
// The same for an install that ran: a failure whose cause is known says that cause ("Install
// failed: ...: File name too long") instead of blaming the gadget.
QString InstallMessage(const InstallResult& result);

}  // namespace kestrine::document

/*
 * Lists, removes and copies theme folders, and swaps a finished copy in for an installed theme.
 * InstallTheme drives most of it: FolderInUse tests the target, CopyFolderContents fills a staging
 * folder through Copier, and renames exchange the old theme for the new before the old one is
 * deleted. PathOf and TextOf convert between Qt strings and std::filesystem paths. The file system
 * calls are given an error_code, so a failure comes back as a result or a message.
 */
#include "designer/model/theme_installation.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#include "designer/model/engine_bridge.h"
#include "designer/model/theme_document.h"
#include "designer/model/theme_file_reader.h"
#include "platform/os/open_files.h"

namespace kestrine::document {

namespace fs = std::filesystem;

namespace {

// Theme folders are shallow; a deeper tree is not a theme (and bounds the walk).
constexpr int kMaxThemeDepth = 32;

fs::path PathOf(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }
QString TextOf(const fs::path& path) { return QFile::decodeName(QByteArray::fromStdString(path.string())); }

// Compares whole path elements, so /t/ab is not below /t/a although the text starts alike. Nothing
// is resolved here: both paths must already be canonical for the answer to hold where links are
// involved.
bool IsBelow(const fs::path& path, const fs::path& folder) {
  auto inner = path.begin();
  for (auto outer = folder.begin(); outer != folder.end(); ++outer, ++inner) {
    if (outer->empty()) continue;  // the empty element a trailing "/" leaves
    if (inner == path.end() || *inner != *outer) return false;
  }
  return true;
}

QString Failure(const char* what, const fs::path& path, const std::error_code& error) {
  return QStringLiteral("%1 %2: %3")
      .arg(QString::fromLatin1(what), TextOf(path), QString::fromLocal8Bit(error.message().c_str()));
}

// One run of the copy, with CopyFolder and CopyEntry calling each other down the tree. All levels
// write to the one report, and the first false ends every level above it; a skipped entry answers
// true so that the walk goes on. step is held by reference and must outlive the Copier.
struct Copier {
  fs::path sourceRoot;  // resolved
  const CopyStep& step;
  CopyReport report;

  // False when the copy must stop (report says why).
  bool CopyFolder(const fs::path& from, const fs::path& to, const fs::path& relative, int depth) {
    // The source itself is depth 0, so a folder at depth 32 is still copied and one at depth 33
    // stops the copy.
    if (depth > kMaxThemeDepth) {
      report.error = QStringLiteral("%1: folders nested too deep").arg(TextOf(from));
      return false;
    }
    std::error_code error;
    fs::directory_iterator entries(from, error);
    // A failing increment ends the loop through error; without the test after the loop, a
    // half-listed folder would pass as complete.
    for (const fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
      const fs::path name = entries->path().filename();
      const fs::path entryRelative = relative / name;
      // Asked before the entry's kind is known, so folders and entries that end up skipped are
      // announced too.
      if (step && !step(TextOf(entryRelative))) {
        report.aborted = true;
        return false;
      }
      if (!CopyEntry(entries->path(), to / name, entryRelative, depth)) return false;
    }
    if (error) {
      report.error = Failure("cannot list", from, error);
      return false;
    }
    return true;
  }

  bool CopyEntry(const fs::path& from, const fs::path& to, const fs::path& relative, int depth) {
    std::error_code error;
    // The status of the link itself; following it here would keep links from reaching CopyLink.
    const fs::file_status status = fs::symlink_status(from, error);
    if (error) {
      report.error = Failure("cannot read", from, error);
      return false;
    }
    if (fs::is_symlink(status)) return CopyLink(from, to, relative);
    if (fs::is_directory(status)) {
      // create_directory also answers false for a folder that is there already, so sub-folders are
      // never merged into old ones.
      if (!fs::create_directory(to, error)) {
        report.error = Failure("cannot create", to, error);
        return false;
      }
      return CopyFolder(from, to, relative, depth + 1);
    }
    if (fs::is_regular_file(status)) return CopyFile(from, to);
    report.skipped << TextOf(relative);  // a pipe, socket or device is no part of a theme
    return true;
  }

  // Only a link to a file inside the theme folder is copied, as that file; a link to a folder
  // could loop, and a link out of the folder would copy what the theme does not own.
  bool CopyLink(const fs::path& from, const fs::path& to, const fs::path& relative) {
    std::error_code error;
    // canonical follows the whole chain, so a link to a link is judged by where it ends; a
    // dangling link gives an error and is skipped.
    const fs::path resolved = fs::canonical(from, error);
    if (!error && IsBelow(resolved, sourceRoot) && fs::is_regular_file(resolved, error)) return CopyFile(resolved, to);
    report.skipped << TextOf(relative);
    return true;
  }

  bool CopyFile(const fs::path& from, const fs::path& to) {
    std::error_code error;
    // With copy_options::none an existing target is an error, so nothing is overwritten.
    if (!fs::copy_file(from, to, fs::copy_options::none, error)) {
      report.error = Failure("cannot copy", from, error);
      return false;
    }
    return true;
  }
};

// A rename moves no data between file systems, so both paths have to lie on the same one.
bool Rename(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  return !error;
}

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

}  // namespace

QString InstalledThemesFolder(const QString& gadgetFolder) { return gadgetFolder + QStringLiteral("Themes/"); }

QString UnusedFolderPath(const QString& path) {
  // A dangling link counts as taken too: it is something of that name.
  return FirstFreePath(path, [](const QString& candidate) { return QFileInfo(candidate).exists() || QFileInfo(candidate).isSymLink(); });
}

ThemeNameReader EngineThemeNameReader(const QString& designerFolder) {
  return [engine = EngineProgram(designerFolder)](const QString& themeXml) {
    const EngineReply reply = RunEngine({engine, QStringLiteral("SYSTEMTHEMEINFO"), {themeXml}});
    // Covers only an engine that did not start. A reply without a TAB has no fields for
    // SplitOnChar, and the name is then empty.
    if (!reply.started) return QString::fromLatin1(kUnknownTheme);
    // The engine escapes the first "&", "<", ">" and '"' of what it reports; the list shows the
    // theme's own name.
    return UnescapeReaderValue(SplitOnChar(reply.text, u'\t').value(0));
  };
}

std::vector<InstalledTheme> ListInstalledThemes(const QString& themesFolder, const ThemeNameReader& readName) {
  std::vector<InstalledTheme> themes;
  std::error_code error;
  fs::directory_iterator entries(PathOf(themesFolder), error);
  for (const fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
    std::error_code kindError;
    // is_directory follows links, so a link to a folder is listed too; an entry whose kind cannot
    // be read is passed over.
    if (!entries->is_directory(kindError)) continue;
    InstalledTheme theme;
    theme.folder = TextOf(entries->path());
    theme.location = TextOf(entries->path().filename());
    const QFileInfo themeXml(theme.folder + QStringLiteral("/theme.xml"));
    theme.displayName = themeXml.isFile() && themeXml.isReadable() ? readName(themeXml.filePath())
                                                                  : QString::fromLatin1(kUnknownTheme);
    themes.push_back(std::move(theme));
  }
  return themes;
}

bool IsPlainFolderName(const QString& name) {
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  for (QChar c : name)
    if (c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  return true;
}

bool DeleteFolder(const QString& path, bool recursive) {
  const fs::path folder = PathOf(path);
  std::error_code error;
  // A link in place of a folder goes, not what it points to.
  if (fs::is_symlink(fs::symlink_status(folder, error))) return fs::remove(folder, error);
  if (recursive) {
    fs::directory_iterator entries(folder, error);
    for (const fs::directory_iterator end; !error && entries != end; entries.increment(error)) {
      std::error_code entryError;
      const fs::file_status status = entries->symlink_status(entryError);
      // symlink_status reports a link to a folder as a link, so it is removed like a file and the
      // recursion does not enter it.
      if (fs::is_directory(status) ? !DeleteFolder(TextOf(entries->path()), true)
                                   : !fs::remove(entries->path(), entryError))
        return false;
    }
    if (error) return false;
  }
  // Without recursive, a folder that still has entries fails here. A path with nothing at it gives
  // false as well.
  return fs::remove(folder, error);
}

bool FolderInUse(const QString& folder, const QString& stamp) {
  const fs::path path = PathOf(folder);
  // A first install has no folder to hold; the rename test would fail on it and report it as in
  // use.
  if (!Exists(path)) return false;
  // When the running processes cannot be told, the rename below is the only test.
  const bf::Result<bf::os::FolderUse> use = bf::os::FolderHeldByProcess(path.string());
  if (use.ok() && *use == bf::os::FolderUse::kHeld) return true;
  const fs::path moved = PathOf(folder + stamp);
  // The second rename runs only after the first succeeded and puts the folder back. The answer is
  // "not in use" only when both worked, so the folder then has its own name again.
  return !Rename(path, moved) || !Rename(moved, path);
}

CopyReport CopyFolderContents(const QString& source, const QString& target, const CopyStep& step) {
  std::error_code error;
  Copier copier{fs::canonical(PathOf(source), error), step, {}};
  if (error) {
    copier.report.error = Failure("cannot read", PathOf(source), error);
    return copier.report;
  }
  // relative starts empty, so step and the skipped list get paths such as "img/a.png".
  copier.report.complete = copier.CopyFolder(copier.sourceRoot, PathOf(target), {}, 0);
  return copier.report;
}

InstallResult InstallTheme(const QString& themeFolder, const QString& target, const QDateTime& started,
                           const CopyStep& step) {
  // The outcome starts as Failed, so the early returns below that set only detail report a
  // failure.
  InstallResult result;
  const QString stamp = QString::number(started.toMSecsSinceEpoch());
  std::error_code error;
  const fs::path source = fs::canonical(PathOf(themeFolder), error);
  if (error || !fs::is_directory(source, error)) {
    result.detail = QStringLiteral("%1: no theme folder").arg(themeFolder);
    return result;
  }
  fs::path targetPath = PathOf(target);
  // "/g/Themes/Blue/" has an empty file name. Without this step the gadget folder worked out below
  // would be /g/Themes instead of /g, and the temporary names would lack "Blue".
  if (!targetPath.has_filename()) targetPath = targetPath.parent_path();
  if (FolderInUse(TextOf(targetPath), stamp)) {
    result.outcome = InstallOutcome::InUse;
    return result;
  }

  // The copy is made beside the Themes folder, where the gadget does not look for themes.
  const fs::path gadgetFolder = targetPath.parent_path().parent_path();
  const fs::path staging = gadgetFolder / ("." + targetPath.filename().string() + ".installing-" + stamp.toStdString());
  const fs::path replaced = gadgetFolder / ("." + targetPath.filename().string() + ".replaced-" + stamp.toStdString());
  // A staging folder inside the source would make the walk copy its own output. It does not exist
  // yet, hence weakly_canonical, which resolves the part of the path that does.
  if (IsBelow(fs::weakly_canonical(staging, error), source)) {
    result.detail = QStringLiteral("%1: the gadget lies inside the theme folder").arg(themeFolder);
    return result;
  }
  if (!fs::create_directory(staging, error)) {
    result.detail = Failure("cannot create", staging, error);
    return result;
  }
  const CopyReport copy = CopyFolderContents(TextOf(source), TextOf(staging), step);
  result.skipped = copy.skipped;
  if (!copy.complete) {
    DeleteFolder(TextOf(staging), true);
    result.outcome = copy.aborted ? InstallOutcome::Cancelled : InstallOutcome::Failed;
    result.detail = copy.error;
    return result;
  }

  const bool replacing = Exists(targetPath);
  // The old theme has to leave the name before the copy can take it; until this point a failure
  // only costs the staging folder.
  if (replacing && !Rename(targetPath, replaced)) {
    DeleteFolder(TextOf(staging), true);
    result.detail = QStringLiteral("%1: cannot be moved aside").arg(TextOf(targetPath));
    return result;
  }
  if (!Rename(staging, targetPath)) {
    // The old theme goes back first, then the unused copy is deleted.
    if (replacing) Rename(replaced, targetPath);
    DeleteFolder(TextOf(staging), true);
    result.detail = QStringLiteral("%1: the copy cannot be moved into place").arg(TextOf(targetPath));
    return result;
  }
  // The new theme is already in place, so a leftover is only noted: detail can be filled although
  // the outcome is Completed.
  if (replacing && !DeleteFolder(TextOf(replaced), true))
    result.detail = QStringLiteral("the replaced theme is left in %1").arg(TextOf(replaced));
  result.outcome = InstallOutcome::Completed;
  return result;
}

QString InstallMessage(InstallOutcome outcome) {
  switch (outcome) {
    case InstallOutcome::Completed: return QString::fromLatin1(kInstallCompleted);
    case InstallOutcome::InUse: return QString::fromLatin1(kThemeInUse);
    case InstallOutcome::Cancelled: return QString::fromLatin1(kCopyCancelled);
    case InstallOutcome::Failed: break;
  }
  return QString::fromLatin1(kInstallFailed);
}

QString InstallMessage(const InstallResult& result) {
  // Only a failure shows its detail; the note about a leftover folder does not change the success
  // message.
  if (result.outcome == InstallOutcome::Failed && !result.detail.isEmpty())
    return QObject::tr("Install failed: %1").arg(result.detail);
  return InstallMessage(result.outcome);
}

}  // namespace kestrine::document

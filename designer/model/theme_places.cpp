/*
 * Decides where an author's themes go by trying to make a file in the installed folder, and falls
 * back to a folder under the user's data home.
 */
#include "designer/model/theme_places.h"

#include <QDir>
#include <QTemporaryFile>

#include "platform/os/paths.h"

namespace kestrine::document {

bool CanCreateFileIn(const QString& folder) {
  if (folder.isEmpty()) return false;
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".kestrine-probe-XXXXXX")));
  // The probe file is deleted when probe goes out of scope.
  return probe.open();
}

QString UserThemesFolder() {
  QString home = QString::fromStdString(bf::os::DataHome());
  if (!home.endsWith(u'/')) home += u'/';
  const QString folder = home + QStringLiteral("brindlefold/themes/");
  QDir().mkpath(folder);
  return folder;
}

QString AuthorThemesFolder(const QString& installedThemes) {
  return CanCreateFileIn(installedThemes) ? installedThemes : UserThemesFolder();
}

}  // namespace kestrine::document

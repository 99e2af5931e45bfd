#include "designer/model/engine_copy.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include "designer/model/theme_places.h"
#include "platform/os/atomic_file.h"
#include "platform/os/paths.h"

namespace kestrine::document {

namespace {

constexpr char kEngineFileName[] = "ostrel";
// Written by the engine, never copied: each folder's picture is its own engine's.
constexpr char kGeneratedPicture[] = "default.png";

QDateTime ProgramTime(const QString& folder) {
  const QFileInfo program(folder + kEngineFileName);
  return program.exists() ? program.lastModified() : QDateTime(QDate(1900, 1, 1), QTime(0, 0));
}

bool CopyFile(const QFileInfo& from, const QString& to) {
  std::string bytes;
  if (!bf::os::ReadWholeFile(QFile::encodeName(from.filePath()).toStdString(), bytes)) return false;
  const unsigned mode = from.isExecutable() ? 0755 : 0644;
  return bf::os::WriteFileAtomically(QFile::encodeName(to).toStdString(), bytes, mode).ok();
}

}  // namespace

QString PrivateEngineFolder() {
  QString home = QString::fromStdString(bf::os::DataHome());
  if (!home.endsWith(u'/')) home += u'/';
  return home + QStringLiteral("brindlefold/kestrine/engine/");
}

bool RefreshEngineCopy(const QString& installedFolder, const QString& copyFolder) {
  const QFileInfo installed(installedFolder + kEngineFileName);
  if (!installed.isFile()) return false;
  if (installed.lastModified() <= ProgramTime(copyFolder)) return true;
  if (!QDir().mkpath(copyFolder)) return false;
  // The program goes last: its time marks a complete copy, so a copy cut short is redone.
  const QFileInfoList files = QDir(installedFolder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QFileInfo& file : files) {
    if (file.fileName() == QLatin1String(kGeneratedPicture) || file.fileName() == QLatin1String(kEngineFileName))
      continue;
    if (!CopyFile(file, copyFolder + file.fileName())) return false;
  }
  if (!CopyFile(installed, copyFolder + kEngineFileName)) return false;
  QFile program(copyFolder + kEngineFileName);
  return program.open(QIODevice::ReadWrite) &&
         program.setFileTime(installed.lastModified(), QFileDevice::FileModificationTime);
}

QString EngineFolder(const QString& designerFolder) {
  static QMutex mutex;
  static QHash<QString, QString> decided;
  const QMutexLocker lock(&mutex);
  const auto known = decided.constFind(designerFolder);
  if (known != decided.constEnd()) return *known;
  const QString installed = designerFolder + QStringLiteral("engine/");
  // Without a usable copy the installed folder is run anyway; building a background then fails
  // with a message instead of showing an old picture.
  const bool useCopy = !CanCreateFileIn(installed) && RefreshEngineCopy(installed, PrivateEngineFolder());
  const QString folder = useCopy ? PrivateEngineFolder() : installed;
  decided.insert(designerFolder, folder);
  return folder;
}

}  // namespace kestrine::document

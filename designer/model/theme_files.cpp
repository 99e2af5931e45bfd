/*
 * Finds the files that a theme's values name inside its own folder and copies them into another
 * one. ThemeOwnFiles takes the candidates from NamedPaths, filters them with HoldsThemeFile and
 * removes repeats; CopyThemeOwnFiles then reads and writes one file at a time. Folder and relative
 * path are joined by plain concatenation, so a folder without its trailing "/" gives wrong paths.
 * A file that fails is recorded and the rest still go on.
 */
#include "designer/model/theme_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>


#include "designer/model/file_name_case.h"
#include "designer/model/key_text.h"
#include "designer/model/standard_error.h"
#include "designer/model/value_case.h"

namespace kestrine::document {
namespace {

// A theme's pictures and sounds are small; a bigger file is not read into memory to be copied.
constexpr qint64 kMaxThemeFileBytes = 64 * 1024 * 1024;

// The pictures of the button tokens of a flyout cell value ("%img:name%": the token's text from
// its fifth character on).
QStringList ButtonPictures(const TThemeVariable& pair) {
  QStringList paths;
  if (!AsciiLowerText(pair.key).startsWith(u"flyouttable_spanning_contentvalue")) return paths;
  const QStringList pieces = pair.value.split(u'%');
  // Odd pieces lie between two "%": "%img:ok.png%" splits into "", "img:ok.png" and "", and mid(4)
  // leaves "ok.png". The last piece is left out because no "%" closes it.
  for (qsizetype i = 1; i + 1 < pieces.size(); i += 2)
    if (!pieces[i].startsWith(u"txt:")) paths << pieces[i].mid(4);
  return paths;
}

// Every text of a value that may name a file: the value itself and the button pictures.
QStringList NamedPaths(const TThemeVariable& pair) { return QStringList{pair.value} + ButtonPictures(pair); }

bool StaysInside(const QString& relative) {
  // A check of the text alone; links are judged later in HoldsThemeFile. The empty parts refused
  // below also rule out "a//b" and "img/".
  if (relative.isEmpty() || relative.startsWith(u'/') || relative.contains(u'\\')) return false;
  for (const QString& part : relative.split(u'/'))
    if (part.isEmpty() || part == u"." || part == u"..") return false;
  return true;
}

bf::Result<QByteArray> ReadWhole(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Failure(file.errorString());
  if (file.size() > kMaxThemeFileBytes)
    return Failure(QObject::tr("larger than %1 MiB").arg(kMaxThemeFileBytes / (1024 * 1024)));
  return file.readAll();
}

bf::Status WriteWhole(const QString& path, const QByteArray& bytes) {
  if (!QDir().mkpath(QFileInfo(path).path())) return Failure(QObject::tr("cannot make its folder"));
  QSaveFile file(path);
  // QSaveFile writes to a temporary file that takes the target's name only on commit, so a short
  // write leaves an existing target untouched.
  if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()) return {};
  return Failure(file.errorString());
}

}  // namespace

QStringList FilesNamedBy(const TThemeVariable& pair) {
  QStringList files = ButtonPictures(pair);
  if (!pair.value.isEmpty() && IsThemeFileValue(pair.key, pair.value)) files.prepend(pair.value);
  // A token with no name, such as "%img:%", gives an empty path.
  files.removeAll(QString());
  return files;
}

bool HoldsThemeFile(const QString& folder, const QString& relative) {
  if (folder.isEmpty() || !StaysInside(relative)) return false;
  const QString root = QFileInfo(folder).canonicalFilePath();
  const QFileInfo file(folder + FileNameAsSpelt(folder, relative));
  // The added "/" keeps a root of /t/a from accepting a file in /t/ab.
  return !root.isEmpty() && file.isFile() && file.canonicalFilePath().startsWith(root + u'/');
}

QStringList ThemeOwnFiles(const ThemeVariables& document, const QString& folder) {
  QStringList files;
  QSet<QString> seen;
  for (const TThemeVariable& pair : document.List()) {
    for (const QString& named : NamedPaths(pair)) {
      if (!HoldsThemeFile(folder, named)) continue;
      const QString spelt = FileNameAsSpelt(folder, named);
      // Compared as spelt on disk, so two values that differ only in letter case yield one file.
      if (seen.contains(spelt)) continue;
      seen.insert(spelt);
      files << spelt;
    }
  }
  return files;
}

ThemeFilesCopy CopyThemeOwnFiles(const ThemeVariables& document, const QString& fromFolder, const QString& toFolder,
                                 const std::function<bool(const QString& name)>& replace) {
  ThemeFilesCopy result;
  for (const QString& name : ThemeOwnFiles(document, fromFolder)) {
    const bf::Result<QByteArray> bytes = ReadWhole(fromFolder + name);
    if (!bytes) {
      result.failed << name + QStringLiteral(": ") + ReasonOf(bytes.status());
      continue;
    }
    const QString target = toFolder + name;
    if (QFileInfo::exists(target)) {
      // A file there that cannot be read is no copy of this one.
      const bf::Result<QByteArray> there = ReadWhole(target);
      // An identical file goes into none of the three lists. One that cannot be read, or is over
      // the size limit, counts as different and is put to replace.
      if (there.ok() && *there == *bytes) continue;
      if (!replace || !replace(name)) {
        result.kept << name;
        continue;
      }
    }
    if (const bf::Status written = WriteWhole(target, *bytes); !written) {
      result.failed << name + QStringLiteral(": ") + ReasonOf(written);
      continue;
    }
    result.copied << name;
  }
  return result;
}

}  // namespace kestrine::document

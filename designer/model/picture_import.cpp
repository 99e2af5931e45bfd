/*
 * Decides where a picture may lie in a theme folder and copies it there. PlaceInsideFolder is the
 * gate that the reading of pasted pictures, the planning and the copying go through: it checks the
 * name as text, then where it leads once links are resolved. Importing takes two steps:
 * PlanPictureCopy looks at what is in the way, asks if needed and writes nothing, then CopyPicture
 * carries out the plan's copy, if it has one. CopyPicture repeats the gate itself, since the
 * folder may change between the two.
 */
#include "designer/model/picture_import.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "designer/model/file_name_case.h"
#include "platform/os/atomic_file.h"
#include "platform/os/paths.h"

namespace kestrine::document {

namespace {

bf::Status Refused(const QString& why) { return {bf::ErrorKind::kLocal, why.toStdString()}; }

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A relative name whose every part is a plain name: no root, no "." or "..", no empty part.
bool IsPlainRelativeName(const QString& relative) {
  // "icons/mail.png" passes; "/mail.png", "../mail.png", "icons//mail.png" and "icons/" do not,
  // the last two because splitting leaves an empty part.
  if (relative.isEmpty() || relative.startsWith(u'/')) return false;
  const QStringList parts = relative.split(u'/');
  return std::none_of(parts.begin(), parts.end(),
                      [](const QString& part) { return part.isEmpty() || part == u"." || part == u".."; });
}

// The folder itself or something below it, comparing resolved paths.
bool IsInside(const QString& canonicalPath, const QString& canonicalFolder) {
  // The added slash keeps a sibling out: "/themes/blue2" starts with "/themes/blue" but is not
  // inside it. An empty folder is one that could not be resolved and contains nothing.
  return !canonicalFolder.isEmpty() &&
         (canonicalPath == canonicalFolder || canonicalPath.startsWith(canonicalFolder + u'/'));
}

// The resolved path of the deepest part of path that exists.
QString DeepestExisting(QString path) {
  for (;;) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty()) return canonical;
    const QString parent = QFileInfo(path).path();
    if (parent == path) return {};
    path = parent;
  }
}

bool StartsWith(const QString& path, QByteArrayView signature) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  // A file shorter than the signature gives fewer bytes, so it compares unequal without a length
  // check.
  return file.read(signature.size()) == signature;
}

bf::Result<QByteArray> ReadPicture(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return Refused(file.errorString());
  if (file.size() > kMaxPictureBytes) return Refused(QObject::tr("the file is larger than any theme picture"));
  // The size was checked above, but a file can grow after that; the bound on the read keeps the
  // memory used limited all the same.
  QByteArray bytes = file.read(kMaxPictureBytes + 1);
  if (file.error() != QFileDevice::NoError) return Refused(file.errorString());
  return bytes;
}

bool SameBytes(const QString& first, const QString& second) {
  // Comparing sizes first spares reading both files when they cannot be equal. A file that cannot
  // be read counts as different, so PlanPictureCopy goes on to ask instead of taking it as the
  // same picture.
  if (QFileInfo(first).size() != QFileInfo(second).size()) return false;
  bf::Result<QByteArray> a = ReadPicture(first);
  bf::Result<QByteArray> b = ReadPicture(second);
  return a.ok() && b.ok() && *a == *b;
}

}  // namespace

bool IsPngFile(const QString& path) { return StartsWith(path, "\x89PNG\r\n\x1a\n"); }

bool IsPictureFile(const QString& path) {
  return IsPngFile(path) || StartsWith(path, "GIF87a") || StartsWith(path, "GIF89a");
}

bf::Result<QString> PlaceInsideFolder(const QString& themeFolder, const QString& relative) {
  if (!IsPlainRelativeName(relative)) return Refused(QObject::tr("the name leads out of the theme folder"));
  const QString folder = QFileInfo(themeFolder).canonicalFilePath();
  if (folder.isEmpty()) return Refused(QObject::tr("the theme folder does not exist"));
  const QString place = folder + u'/' + relative;
  // A link on the way (a folder or the file itself) may lead out; what it resolves to counts.
  if (!IsInside(DeepestExisting(place), folder)) return Refused(QObject::tr("the name leads out of the theme folder"));
  // The answer is the resolved folder with the name added as given; the file need not exist yet.
  return place;
}

bf::Result<QString> PastedPictureSource(const QString& themeFile, const QString& relative) {
  const QFileInfo theme(themeFile);
  if (themeFile.isEmpty() || !theme.isAbsolute()) return Refused(QObject::tr("the theme it comes from is not known"));
  if (!theme.isFile() || theme.suffix().compare(QStringLiteral("xml"), Qt::CaseInsensitive) != 0)
    return Refused(QObject::tr("the theme it comes from is not there"));
  const QString themeFolder = theme.absolutePath() + u'/';
  bf::Result<QString> place = PlaceInsideFolder(themeFolder, FileNameAsSpelt(themeFolder, relative));
  if (!place.ok()) return place;
  const QFileInfo file(*place);
  if (!file.exists()) return Refused(QObject::tr("the file is missing"));
  if (!file.isFile()) return Refused(QObject::tr("it is no file"));
  // The file is now known to exist, so its own resolved path is compared, not that of a parent
  // folder.
  if (!IsInside(file.canonicalFilePath(), QFileInfo(themeFolder).canonicalFilePath()))
    return Refused(QObject::tr("the name leads out of the theme folder"));
  if (!IsPictureFile(*place)) return Refused(QObject::tr("the file is no PNG or GIF picture"));
  return *place;
}

bf::Result<PicturePlan> PlanPictureCopy(const QString& source, const QString& themeFolder, const QString& relative,
                                        const PictureClashQuestion& ask) {
  bf::Result<QString> target = PlaceInsideFolder(themeFolder, relative);
  if (!target.ok()) return target.status();
  PicturePlan plan;
  plan.relative = relative;
  const QFileInfo existing(*target);
  // The source may already be the file at the target, perhaps reached by another path or a link.
  // The plan then has no copy but still carries the name for the item.
  if (existing.exists() && existing.canonicalFilePath() == QFileInfo(source).canonicalFilePath()) return plan;
  if (existing.exists()) {
    if (existing.isFile() && SameBytes(source, *target)) return plan;
    // Without a question to ask, the answer is Cancel, so an existing file is not replaced
    // unasked. A folder lying at the target comes here too, as it has no bytes to compare.
    switch (ask ? ask(relative) : PictureClash::Cancel) {
      case PictureClash::Cancel: plan.cancelled = true; return plan;
      case PictureClash::KeepBoth: plan.relative = FreePictureName(themeFolder, relative); break;
      case PictureClash::Replace: break;
    }
  }
  // Both names are the same one, so after KeepBoth the item names the file that is really written.
  plan.copy = PictureCopy{source, plan.relative};
  return plan;
}

bf::Status CopyPicture(const PictureCopy& copy, const QString& themeFolder) {
  bf::Result<QString> target = PlaceInsideFolder(themeFolder, copy.relative);
  if (!target.ok()) return target.status();
  // Read before any folder is made, so a source that cannot be read leaves no empty folders
  // behind.
  bf::Result<QByteArray> bytes = ReadPicture(copy.source);
  if (!bytes.ok()) return bytes.status();
  if (bf::Status made = bf::os::MakeFolders(LocalPath(QFileInfo(*target).path())); !made.ok()) return made;
  // The folders just made may not have changed where the name leads, but a link put there
  // meanwhile would: the place is checked again right before writing.
  bf::Result<QString> checked = PlaceInsideFolder(themeFolder, copy.relative);
  if (!checked.ok()) return checked.status();
  return bf::os::WriteFileAtomically(LocalPath(*checked), std::string_view(bytes->constData(), bytes->size()));
}

QString FreePictureName(const QString& themeFolder, const QString& relative) {
  const qsizetype slash = relative.lastIndexOf(u'/');
  const QString folder = relative.left(slash + 1);
  const QString name = relative.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  // Only a dot after the first character starts an extension: "icons/mail.png" is tried as
  // "icons/mail 2.png", but ".png" is all stem and becomes ".png 2".
  const QString stem = dot > 0 ? name.left(dot) : name;
  const QString extension = dot > 0 ? name.mid(dot) : QString();
  QString candidate = relative;
  for (int number = 2; QFileInfo::exists(themeFolder + u'/' + candidate); ++number)
    candidate = folder + stem + u' ' + QString::number(number) + extension;
  return candidate;
}

// Empty also for the folder itself and for a file that does not exist, which has no resolved path.
QString RelativeInsideFolder(const QString& file, const QString& folder) {
  const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
  const QString canonicalFile = QFileInfo(file).canonicalFilePath();
  if (canonicalFolder.isEmpty() || !canonicalFile.startsWith(canonicalFolder + u'/')) return {};
  return canonicalFile.mid(canonicalFolder.size() + 1);
}

}  // namespace kestrine::document

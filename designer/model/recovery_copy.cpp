/*
 * Writes, reads and looks after the files that hold a theme's unsaved changes. A copy is turned
 * into lines of UTF-8 text: a fixed first line, the owner, the theme path, an empty line, then one
 * line per pair with a TAB between key and value. Escaping keeps TABs and line ends inside the
 * texts from being taken for that structure, so RecoveryFileBytes and ParseRecoveryFile must
 * change together. OrphanedRecoveryFiles reads each candidate in full and uses the owner stored in
 * it to tell whether its writer is gone.
 */
#include "designer/model/recovery_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "platform/os/atomic_file.h"
#include "platform/os/paths.h"
#include "platform/os/process_identity.h"

namespace kestrine::document {

namespace {

// Compared exactly when reading, so changing this text makes files already written unreadable to
// the designer.
constexpr char kFirstLine[] = "Kestrine recovery copy 1";
// The space at the end belongs to the prefix: a theme never saved is written as "theme " with
// nothing after it and reads back as an empty path.
constexpr char kOwnerField[] = "owner ";
constexpr char kThemeField[] = "theme ";
// Put after ".recovery", so the name no longer matches the pattern OrphanedRecoveryFiles looks
// for.
constexpr char kDamagedSuffix[] = ".damaged";

std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// One line per pair, so TAB, line ends and the backslash itself are written as escapes.
QString Escaped(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    switch (c.unicode()) {
      // Without this case, a text holding a backslash and an "n" would come back as a line end.
      case u'\\': out += QStringLiteral("\\\\"); break;
      case u'\t': out += QStringLiteral("\\t"); break;
      case u'\n': out += QStringLiteral("\\n"); break;
      case u'\r': out += QStringLiteral("\\r"); break;
      default: out += c;
    }
  }
  return out;
}

// The text an escaped field stands for; a stray TAB or an unknown escape is no field of ours.
bf::Result<QString> Unescaped(QStringView field) {
  QString out;
  out.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    const QChar c = field[i];
    if (c == u'\t') return bf::Status{bf::ErrorKind::kLocal, "a field holds a bare TAB"};
    if (c != u'\\') {
      out += c;
      continue;
    }
    // Steps onto the character after the backslash, so the loop does not see it again as ordinary
    // text. A backslash in last place has none and is refused.
    if (++i == field.size()) return bf::Status{bf::ErrorKind::kLocal, "a field ends inside an escape"};
    switch (field[i].unicode()) {
      case u'\\': out += u'\\'; break;
      case u't': out += u'\t'; break;
      case u'n': out += u'\n'; break;
      case u'r': out += u'\r'; break;
      default: return bf::Status{bf::ErrorKind::kLocal, "a field holds an unknown escape"};
    }
  }
  return out;
}

bf::Result<QString> FieldAfter(QStringView line, const char* name) {
  const QLatin1String prefix(name);
  if (!line.startsWith(prefix)) return bf::Status{bf::ErrorKind::kLocal, std::string("the line \"") + name + "\" is missing"};
  return Unescaped(line.mid(prefix.size()));
}

}  // namespace

QString RecoveryFolder() {
  return QFile::decodeName(QByteArray::fromStdString(bf::os::StateHome())) +
         QStringLiteral("/brindlefold/kestrine/recovery/");
}

QByteArray RecoveryFileBytes(const RecoveryCopy& copy) {
  QString text = QString::fromLatin1(kFirstLine) + u'\n';
  text += QLatin1String(kOwnerField) + Escaped(copy.owner) + u'\n';
  text += QLatin1String(kThemeField) + Escaped(copy.themePath) + u'\n';
  text += u'\n';
  for (const TThemeVariable& pair : copy.pairs) text += Escaped(pair.key) + u'\t' + Escaped(pair.value) + u'\n';
  return text.toUtf8();
}

bf::Result<RecoveryCopy> ParseRecoveryFile(const QByteArray& bytes) {
  if (bytes.size() > kMaxRecoveryFileBytes) return bf::Status{bf::ErrorKind::kLocal, "the file is larger than any theme"};
  // Stateless, so a character cut off at the end of the bytes counts as an error at once rather
  // than being kept for a next call.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder(bytes);
  if (decoder.hasError()) return bf::Status{bf::ErrorKind::kLocal, "the file is not UTF-8 text"};
  // Each line is written with its line end, so a missing one at the end means that the last line
  // was cut short.
  if (!text.endsWith(u'\n')) return bf::Status{bf::ErrorKind::kLocal, "the file ends in the middle of a line"};
  // The last line end is dropped first, or the split would add an empty line after the last pair.
  // A copy without pairs still gives four lines, the fourth being the empty one.
  const QList<QStringView> lines = QStringView(text).chopped(1).split(u'\n');
  if (lines.size() < 4 || lines[0] != QLatin1String(kFirstLine) || !lines[3].isEmpty())
    return bf::Status{bf::ErrorKind::kLocal, "the file is no recovery copy of this designer"};
  RecoveryCopy copy;
  bf::Result<QString> owner = FieldAfter(lines[1], kOwnerField);
  if (!owner.ok()) return owner.status();
  bf::Result<QString> theme = FieldAfter(lines[2], kThemeField);
  if (!theme.ok()) return theme.status();
  copy.owner = *owner;
  copy.themePath = *theme;
  copy.pairs.reserve(static_cast<std::size_t>(lines.size() - 4));
  for (qsizetype i = 4; i < lines.size(); ++i) {
    // The first bare TAB divides key from value, since a TAB inside a key is written as an escape.
    // A second bare TAB falls into the value, where Unescaped refuses it.
    const qsizetype tab = lines[i].indexOf(u'\t');
    if (tab < 0) return bf::Status{bf::ErrorKind::kLocal, "line " + std::to_string(i + 1) + " holds no key and value"};
    bf::Result<QString> key = Unescaped(lines[i].left(tab));
    bf::Result<QString> value = Unescaped(lines[i].mid(tab + 1));
    if (!key.ok()) return key.status();
    if (!value.ok()) return value.status();
    if (key->isEmpty()) return bf::Status{bf::ErrorKind::kLocal, "line " + std::to_string(i + 1) + " has an empty key"};
    copy.pairs.push_back({*key, *value});
  }
  return copy;
}

bf::Status WriteRecoveryFile(const QString& file, const RecoveryCopy& copy) {
  const QString folder = QFileInfo(file).absolutePath();
  // The folder has to exist before the file can be written into it, and it is made private from
  // the start.
  if (bf::Status made = bf::os::MakePrivateFolder(LocalPath(folder)); !made.ok()) return made;
  const QByteArray bytes = RecoveryFileBytes(copy);
  return bf::os::WriteFileAtomically(LocalPath(file), std::string_view(bytes.constData(), bytes.size()), 0600);
}

bf::Result<RecoveryCopy> ReadRecoveryFile(const QString& file) {
  QFile input(file);
  if (!input.open(QIODevice::ReadOnly))
    return bf::Status{bf::ErrorKind::kLocal, input.errorString().toStdString()};
  if (input.size() > kMaxRecoveryFileBytes) return bf::Status{bf::ErrorKind::kLocal, "the file is larger than any theme"};
  // One byte more than allowed is asked for, so a file that grew after the size check comes out
  // too long and ParseRecoveryFile refuses it, instead of parsing a part of it.
  const QByteArray bytes = input.read(kMaxRecoveryFileBytes + 1);
  if (input.error() != QFileDevice::NoError) return bf::Status{bf::ErrorKind::kLocal, input.errorString().toStdString()};
  return ParseRecoveryFile(bytes);
}

bf::Status RemoveRecoveryFile(const QString& file) {
  // ENOENT means the file is already gone, which is the state wanted, so removing it twice
  // succeeds.
  if (::unlink(LocalPath(file).c_str()) == 0 || errno == ENOENT) return {};
  return {bf::ErrorKind::kLocal, "cannot remove " + LocalPath(file) + ": " + std::strerror(errno)};
}

bf::Status SetDamagedRecoveryFileAside(const QString& file) {
  const std::string from = LocalPath(file);
  const std::string to = from + kDamagedSuffix;
  if (::rename(from.c_str(), to.c_str()) == 0) return {};
  return {bf::ErrorKind::kLocal, "cannot rename " + from + ": " + std::strerror(errno)};
}

QString NewRecoveryFileName(const QString& folder) {
  // The process id keeps processes apart, the count the windows of one process, the time a
  // later process that was given the same id.
  static std::atomic<int> windows{0};
  return QStringLiteral("%1%2-%3-%4%5")
      .arg(folder)
      .arg(QDateTime::currentMSecsSinceEpoch())
      .arg(::getpid())
      .arg(++windows)
      .arg(QLatin1String(kRecoveryFileSuffix));
}

QStringList OrphanedRecoveryFiles(const QString& folder, QStringList* damaged) {
  // QDir::Time sorts by modification time with the newest first, and the orphans keep that order.
  const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*") + QLatin1String(kRecoveryFileSuffix)},
                                                         QDir::Files | QDir::NoDotAndDotDot, QDir::Time);
  QStringList orphans;
  for (const QFileInfo& info : files) {
    bf::Result<RecoveryCopy> copy = ReadRecoveryFile(info.filePath());
    if (!copy.ok()) {
      // Added to what the caller's list already holds. An unreadable file cannot name its owner,
      // so it is reported here and not offered as an orphan.
      if (damaged) damaged->append(info.filePath());
      continue;
    }
    // Only a writer known to be gone makes an orphan; with any other answer the file is left
    // alone, as it may still be in use.
    if (bf::os::ProcessLiveness(copy->owner.toStdString()) == bf::os::Liveness::kGone) orphans << info.filePath();
  }
  return orphans;
}

// Invalid when the file does not exist.
QDateTime RecoveryFileTime(const QString& file) { return QFileInfo(file).lastModified(); }

}  // namespace kestrine::document

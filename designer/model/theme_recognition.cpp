#include "designer/model/theme_recognition.h"

#include <QFile>
#include <QRegularExpression>

#include "designer/model/standard_error.h"
#include "designer/model/theme_defaults.h"
#include "designer/model/theme_file_shape.h"

namespace kestrine::document {
namespace {

// The file is read in pieces so that a large file that is no theme is not held whole; pieces
// overlap by more than a marker's length, so a marker across two pieces is still seen.
constexpr qint64 kPieceSize = 1 << 20;
constexpr qint64 kOverlap = 256;

bool HoldsThemeMarkup(const QString& path) {
  static const QRegularExpression markup(
      QStringLiteral(R"(<\?xml[^>]*type\s*=\s*"brindlefold theme"[^>]*\?>|<general\s*>)"),
      QRegularExpression::CaseInsensitiveOption);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray carried;
  while (!file.atEnd()) {
    const QByteArray piece = carried + file.read(kPieceSize);
    // Latin-1 keeps every byte as one character: the markers are ASCII whatever the encoding.
    if (markup.match(QString::fromLatin1(piece)).hasMatch()) return true;
    carried = piece.right(kOverlap);
    if (file.error() != QFileDevice::NoError) return false;
  }
  return false;
}

bool IsObjectKey(QStringView key) {
  for (const QStringView prefix : {u"additional_", u"flyout", u"background_"})
    if (key.startsWith(prefix, Qt::CaseInsensitive)) return true;
  return false;
}

// The reply's keys are looked at in place: a list of its fields would copy a large theme.
bool HoldsThemeKey(const ThemeReply& reply) {
  const QStringView text(reply.text);
  for (qsizetype start = 0;;) {
    const qsizetype keyEnd = text.indexOf(u'\t', start);
    const qsizetype valueEnd = keyEnd < 0 ? -1 : text.indexOf(u'\t', keyEnd + 1);
    if (valueEnd < 0) return false;
    const QStringView key = text.mid(start, keyEnd - start);
    if (IsDefaultThemeKey(key) || IsObjectKey(key)) return true;
    start = valueEnd + 1;
  }
}

}  // namespace

bf::Status RecognizeTheme(const QString& path, const ThemeReply& reply) {
  if (HoldsThemeKey(reply) || HoldsThemeMarkup(path)) return {};
  QFile file(path);
  const bool utf16 = file.open(QIODevice::ReadOnly) && IsUtf16Text(file.read(kUtf16SignSize));
  return Failure(QString::fromLatin1(utf16 ? kUtf16NotATheme : kNotATheme).arg(path), bf::ErrorKind::kRefused);
}

}  // namespace kestrine::document

#include "designer/model/key_text.h"

namespace kestrine::document {

QString AsciiLowerText(QStringView text) {
  QString lower(text.size(), Qt::Uninitialized);
  QChar* out = lower.data();
  for (qsizetype i = 0; i < text.size(); ++i) out[i] = QChar(bf::text::AsciiLowerChar(text[i].unicode()));
  return lower;
}

QString MissingValue(QStringView key) {
  return AsciiLowerText(key).contains(u"color") ? QStringLiteral("FFFFFF") : QString();
}

}  // namespace kestrine::document

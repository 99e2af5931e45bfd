#include "designer/model/color_text.h"

#include <algorithm>

namespace kestrine::document {
namespace {

bool IsHexDigit(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

QString TwoHexDigits(int byte) {
  return QStringLiteral("%1").arg(byte & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

bool IsHexColor(const QString& text) {
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), IsHexDigit);
}

QString ColorToHex(const QColor& color) {
  const QColor rgb = color.toRgb();
  return TwoHexDigits(rgb.red()) + TwoHexDigits(rgb.green()) + TwoHexDigits(rgb.blue());
}

}  // namespace kestrine::document

/*
 * Tests whether a text is made of hexadecimal digits and formats a colour as six of them.
 */
#include "designer/model/color_text.h"

#include "designer/model/utf16_units.h"
#include "platform/text/leading_integer.h"

namespace kestrine::document {
namespace {

QString TwoHexDigits(int byte) {
  // Padded with a zero to two digits: 10 gives 0A and 255 gives FF.
  return QStringLiteral("%1").arg(byte & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

bool IsHexColor(const QString& text) {
  return bf::text::IsHexadecimalDigits(Utf16Units(text));
}

QString ColorToHex(const QColor& color) {
  const QColor rgb = color.toRgb();
  return TwoHexDigits(rgb.red()) + TwoHexDigits(rgb.green()) + TwoHexDigits(rgb.blue());
}

}  // namespace kestrine::document

#include "designer/model/hex_color.h"

namespace kestrine::canvas {
namespace {

// Hex digits kept: a display colour holds 32 bits.
constexpr qsizetype kMaxColorDigits = 8;

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= u'0' && u <= u'9') return u - u'0';
  if (u >= u'a' && u <= u'f') return u - u'a' + 10;
  if (u >= u'A' && u <= u'F') return u - u'A' + 10;
  return -1;
}

}  // namespace

std::uint32_t HexToColorValue(const QString& value) {
  QString digits = value.isEmpty() ? QStringLiteral("000000") : value;
  if (digits.size() == 6) digits = digits.mid(4, 2) + digits.mid(2, 2) + digits.left(2);
  if (digits.size() > kMaxColorDigits) return 0;
  std::uint32_t color = 0;
  for (QChar c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return 0;
    color = color * 16 + static_cast<std::uint32_t>(digit);
  }
  return color;
}

QColor HexToColor(const QString& value) {
  const std::uint32_t color = HexToColorValue(value);
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace kestrine::canvas

#include "designer/model/hex_color.h"

#include "designer/model/utf16_units.h"
#include "platform/text/leading_integer.h"

namespace kestrine::canvas {
namespace {

// Hex digits kept: a display colour holds 32 bits.
constexpr qsizetype kMaxColorDigits = 8;

}  // namespace

std::uint32_t HexToColorValue(const QString& value) {
  QString digits = value.isEmpty() ? QStringLiteral("000000") : value;
  if (digits.size() == 6) digits = digits.mid(4, 2) + digits.mid(2, 2) + digits.left(2);
  if (digits.size() > kMaxColorDigits) return 0;
  return bf::text::ParseHexadecimal<std::uint32_t>(document::Utf16Units(digits)).value_or(0);
}

QColor HexToColor(const QString& value) {
  const std::uint32_t color = HexToColorValue(value);
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

}  // namespace kestrine::canvas

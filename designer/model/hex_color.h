#pragma once
// Theme colours are written RRGGBB, as in web pages; the display works in BBGGRR order.
#include <QColor>
#include <QString>

#include <cstdint>

namespace kestrine::canvas {

// The display colour value (blue in the high byte) of a theme colour: the first and last digit
// pairs of a six-digit value are swapped, an empty value reads "000000", a value of any other
// length is read as it stands. A value that is not hexadecimal reads as black, so a typing slip
// never stops the preview.
std::uint32_t HexToColorValue(const QString& value);

// The same colour as a Qt colour.
QColor HexToColor(const QString& value);

}  // namespace kestrine::canvas

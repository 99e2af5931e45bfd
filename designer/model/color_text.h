#pragma once
// Colours in theme values and dialogs are texts of hexadecimal digits, red first (FF8000 is
// orange); anything else in a colour field is an image file name relative to the theme folder.
#include <QColor>
#include <QString>

namespace kestrine::document {

// True when the text is non-empty and every character is 0-9, a-f or A-F. Length is not checked:
// a short colour such as "FFF" still counts as a colour and is read as one hexadecimal number.
bool IsHexColor(const QString& text);

// The colour's red, green and blue bytes as six upper-case hexadecimal digits, in that order; the
// inverse of kestrine::canvas::HexToColor for six-digit values.
QString ColorToHex(const QColor& color);

}  // namespace kestrine::document

#pragma once
// Numbers in theme values are typed by hand ("12px", " 40", "$1F"), so they are read the way
// the gadget reads them: leniently, never failing.
#include <QStringView>

namespace kestrine::canvas {

// Skips leading spaces, takes an optional sign and the leading decimal digits (or hexadecimal
// digits after "$" or "0x") and ignores the rest. Empty or digit-less text reads 0; values beyond
// the 32-bit range are clamped to it.
int ReadLenientNumber(QStringView text);

// Rounds to the nearest integer, halves to the even neighbour.
int RoundHalfEven(double value);

// Round(numerator / 2) for whole numbers, exact (no floating point), halves to even.
int HalfRoundedEven(int value);

}  // namespace kestrine::canvas

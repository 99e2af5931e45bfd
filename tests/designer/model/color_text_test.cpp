#include <gtest/gtest.h>

#include "designer/model/color_text.h"
#include "designer/model/hex_color.h"

namespace kestrine::document {
namespace {

TEST(IsHexColor, DigitsOnlyAndNotEmpty) {
  struct Case { const char* text; bool colour; };
  const Case cases[] = {
      {"FF8000", true}, {"ff8000", true}, {"aBcDeF", true}, {"FFF", true}, {"0", true},
      {"", false},                               // empty means no colour, not black
      {"bg.png", false}, {"FF800G", false},      // an image name, a typing slip
      {" FF8000", false}, {"FF8000 ", false},    // no trimming: the field is taken as it stands
      {"#FF8000", false}, {"0xFF8000", false},
      {"\xEF\xBC\xA6\xEF\xBC\xA6", false},       // full-width F F: not ASCII digits
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsHexColor(QString::fromUtf8(c.text)), c.colour) << c.text;
}

TEST(ColorToHex, RedGreenBlueUpperCase) {
  struct Case { QColor colour; const char* text; };
  const Case cases[] = {
      {QColor(255, 128, 0), "FF8000"}, {QColor(0, 0, 0), "000000"}, {QColor(1, 2, 3), "010203"},
      {QColor(0xAB, 0xCD, 0xEF), "ABCDEF"}, {QColor(Qt::blue), "0000FF"},
      {QColor::fromHsv(0, 255, 255), "FF0000"},  // a colour held in another model
      {QColor(255, 128, 0, 10), "FF8000"},       // transparency is not part of a theme colour
  };
  for (const Case& c : cases) EXPECT_EQ(ColorToHex(c.colour), QString(c.text)) << c.text;
}

TEST(ColorToHex, InverseOfHexToColor) {
  for (const char* text : {"FF8000", "000000", "FFFFFF", "123456", "A0B0C0", "0000FF"})
    EXPECT_EQ(ColorToHex(kestrine::canvas::HexToColor(text)), QString(text)) << text;
  EXPECT_EQ(ColorToHex(kestrine::canvas::HexToColor("ff8000")), QString("FF8000"));
}

}  // namespace
}  // namespace kestrine::document

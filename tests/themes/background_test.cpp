/*
 * Checks the colour arithmetic for frames, the background pictures built from nine frame pieces,
 * and the conversion of those pieces to and from bytes and a source picture. The picture tests
 * pass a synthetic frame and a request with two fixed colours to BuildBackground, then probe
 * single pixels on both sides of each boundary. Their expected colours come from TintColor and
 * MixColor themselves, so they rely on the first test, which holds these functions to literal
 * values. The tests share only constants and helpers, and can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/themes/background_builder.h"
#include "engine/themes/frame_colors.h"
#include "engine/themes/stack_data.h"
#include "tests/themes/frame_fixture.h"

namespace ostrel::themes {
namespace {

// The three channels differ in both colours, so swapped channels would show up. The top colour is
// also the one spelled "1E3A5F" in the hex test.
constexpr Color kTop = MakeColor(0x1E, 0x3A, 0x5F);
constexpr Color kBottom = MakeColor(0x0A, 0x1A, 0x2A);

// Reads the first three of a pixel's four bytes and leaves the alpha to PixelAlpha. Neither helper
// checks its range, so x and y must lie inside the picture.
Color PixelColor(const bf::image::RgbaPicture& picture, int x, int y) {
  const std::uint8_t* p = picture.Row(y) + x * 4;
  return MakeColor(p[0], p[1], p[2]);
}
std::uint8_t PixelAlpha(const bf::image::RgbaPicture& picture, int x, int y) { return picture.Row(y)[x * 4 + 3]; }

using testing::SimpleFrame;

BackgroundRequest Request(std::int64_t width, std::int64_t height, FrameMode mode) {
  return {kTop, kBottom, width, height, mode};
}

TEST(FrameColors, HexValuesAndTint) {
  EXPECT_EQ(ThemeColor(u"1E3A5F"), kTop);
  EXPECT_EQ(ThemeColor(u"1e3a5f"), kTop);
  EXPECT_EQ(HexColorValue(u""), 0);
  // Short texts are read as they stand, without padding to six digits.
  EXPECT_EQ(HexColorValue(u"FF"), 255);
  EXPECT_EQ(HexColorValue(u"1G"), 15);  // 1 * 16 - 1
  // Only the first eight digits count; the ninth is dropped rather than shifting the others out.
  EXPECT_EQ(HexColorValue(u"123456789"), 0x12345678);
  // A grey of 200 on a red of 100 is capped at 255.
  EXPECT_EQ(TintColor(MakeColor(100, 10, 0), MakeColor(200, 200, 200)), MakeColor(255, 210, 200));
  EXPECT_EQ(TintColor(kTop, kWhite), kWhite);
  // Magenta is the key colour and must pass through unchanged. Plain addition would raise its
  // green from 0 to 58, and it would no longer be recognised as the key.
  EXPECT_EQ(TintColor(kTop, kMagenta), kMagenta);
  // The weight belongs to the first colour: 40 * 0.25 + 20 * 0.75 = 25 for red.
  EXPECT_EQ(MixColor(MakeColor(40, 60, 80), MakeColor(20, 40, 60), 0.25), MakeColor(25, 45, 65));
}

// For the same request the docked frame adds 7 to both sides, while the undocked one adds 23 to
// the width and 19 to the height.
TEST(BuildBackground, SizesOfBothModes) {
  const StackData pieces = SimpleFrame();
  const auto docked = BuildBackground(pieces, Request(120, 100, FrameMode::kDocked));
  const auto undocked = BuildBackground(pieces, Request(120, 100, FrameMode::kUndocked));
  ASSERT_TRUE(docked && undocked);
  EXPECT_EQ(docked->width, 127);
  EXPECT_EQ(docked->height, 107);
  EXPECT_EQ(undocked->width, 143);
  EXPECT_EQ(undocked->height, 119);
}

TEST(BuildBackground, RefusesSizesThatAreNotPositiveOrTooLarge) {
  const StackData pieces = SimpleFrame();
  // A width of exactly kMaxBackgroundSide is already refused. The first pair is written out
  // because the list's element type is deduced from it; the bare braces after it have no type of
  // their own.
  for (const auto& [width, height] : {std::pair{0, 10}, {10, 0}, {-5, 10}, {kMaxBackgroundSide, 10}, {5000, 5000}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    EXPECT_FALSE(BuildBackground(pieces, Request(width, height, FrameMode::kDocked)));
  }
}

// Each piece in its own grey and alpha, so every frame pixel tells which piece drew it.
StackData NumberedFrame() {
  // Levels run from 10 to 90 and alphas from 100 to 108. Starting at 10 keeps the first piece
  // apart from the untinted fill, and the largest tinted channel, 95 + 90 = 185, stays below the
  // cap, so the nine colours remain distinct.
  StackData pieces{};
  for (int p = 0; p < 9; ++p) {
    const auto level = static_cast<std::uint32_t>(10 * (p + 1));
    pieces[p].colors.fill(MakeColor(level, level, level));
    pieces[p].alphas.fill(static_cast<std::uint32_t>(100 + p));
  }
  return pieces;
}

TEST(BuildBackground, PiecesLandInPlaceEdgesOverwriteCornerSeams) {
  const auto picture = BuildBackground(NumberedFrame(), Request(120, 100, FrameMode::kDocked));
  ASSERT_TRUE(picture);
  const int right = picture->width - kPieceSide, bottom = picture->height - kPieceSide;  // 99, 79
  struct Expected {
    int x, y;
    PieceIndex piece;
  };
  // The top edge reaches column 99, the first column of the right corner piece, and the left edge
  // reaches row 79, the first row of the lower corner. The corners therefore show only from 100
  // and 80 on. At (99, 79), where both edges could meet, the right edge wins.
  const Expected kCases[] = {
      {0, 0, kTopLeft},          {27, 27, kTopLeft},           {28, 0, kTopEdge},
      {right, 27, kTopEdge},     {right + 1, 0, kTopRight},    {picture->width - 1, 27, kTopRight},
      {0, 28, kLeftEdge},        {27, bottom, kLeftEdge},      {0, bottom + 1, kBottomLeft},
      {right, 28, kRightEdge},   {right, bottom, kRightEdge},  {right - 1, bottom, kBottomEdge},
      {28, picture->height - 1, kBottomEdge}, {right + 1, bottom + 1, kBottomRight},
  };
  for (const Expected& c : kCases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const auto level = static_cast<std::uint32_t>(10 * (c.piece + 1));
    // In docked mode the pieces are tinted with the top colour even below half height; only the
    // fill changes to the bottom colour.
    EXPECT_EQ(PixelColor(*picture, c.x, c.y), TintColor(kTop, MakeColor(level, level, level)));
    EXPECT_EQ(PixelAlpha(*picture, c.x, c.y), 100 + c.piece);
  }
  // The inside is not drawn: it keeps the alpha of white and takes the fill.
  EXPECT_EQ(PixelAlpha(*picture, 60, 40), 255);
  EXPECT_EQ(PixelColor(*picture, 60, 40), kTop);
}

TEST(BuildBackground, DockedFillAndHalfHeightRow) {
  const auto picture = BuildBackground(SimpleFrame(), Request(120, 100, FrameMode::kDocked));
  ASSERT_TRUE(picture);
  const int half = picture->height / 2;  // 53
  EXPECT_EQ(PixelColor(*picture, 0, 0), TintColor(kTop, MakeColor(40, 40, 40)));
  EXPECT_EQ(PixelColor(*picture, 60, half - 1), kTop);
  EXPECT_EQ(PixelColor(*picture, 60, half + 1), kBottom);
  // The half-height row carries the bottom colour from column 5 to W - 7, side pieces included.
  const Color border = TintColor(kTop, MakeColor(40, 40, 40));
  EXPECT_EQ(PixelColor(*picture, 4, half), border);
  EXPECT_EQ(PixelColor(*picture, 5, half), kBottom);
  // With W = 127 the line runs from column 5 to 120. It covers the innermost of the six border
  // columns on the left, but on the right it stops just before the border, which starts at 121.
  EXPECT_EQ(PixelColor(*picture, picture->width - 7, half), kBottom);
  EXPECT_EQ(PixelColor(*picture, picture->width - 6, half), border);
  EXPECT_EQ(PixelColor(*picture, 5, half - 1), border);
  EXPECT_EQ(PixelAlpha(*picture, 60, half), 255);
}

TEST(BuildBackground, UndockedSidesAreDarker) {
  const auto picture = BuildBackground(SimpleFrame(), Request(120, 100, FrameMode::kUndocked));
  ASSERT_TRUE(picture);
  const int width = picture->width;  // 143; H = 119, slope 5 / 82
  // The light area is the top colour raised by 20, (50, 78, 115). The shade keeps a quarter of
  // that rise, (35, 63, 100), so it is darker than the light area but still above the plain top
  // colour.
  const Color light = TintColor(kTop, MakeColor(20, 20, 20));
  const Color shade = MixColor(light, kTop, 0.25);
  // Row 19 has no shift: shaded below x = 36 and above x = W - 41.
  EXPECT_EQ(PixelColor(*picture, 35, 19), shade);
  // The light area spans columns 36 to 102 here. The shift counts rows from 19 and moves both
  // borders inwards by the same amount, so row 28 has 37 to 101 and row 60 has 38 to 100.
  EXPECT_EQ(PixelColor(*picture, 36, 19), light);
  EXPECT_EQ(PixelColor(*picture, width - 41, 19), light);
  EXPECT_EQ(PixelColor(*picture, width - 40, 19), shade);
  // Row 28 shifts by round(9 * 5 / 82) = 1, row 27 by round(8 * 5 / 82) = 0.
  EXPECT_EQ(PixelColor(*picture, 36, 28), shade);
  EXPECT_EQ(PixelColor(*picture, 37, 28), light);
  EXPECT_EQ(PixelColor(*picture, width - 42, 28), light);
  EXPECT_EQ(PixelColor(*picture, width - 41, 28), shade);
  // 8 * 5 / 82 is about 0.49, the last value that rounds down, so this row pins where the first
  // shift begins.
  EXPECT_EQ(PixelColor(*picture, 36, 27), light);
  // Row 60 shifts by 41 * 5 / 82 = 2.5, a half: rounded to the even 2, and its base is the bottom.
  const Color lowLight = TintColor(kBottom, MakeColor(20, 20, 20));
  const Color lowShade = MixColor(lowLight, kBottom, 0.25);
  EXPECT_EQ(PixelColor(*picture, 37, 60), lowShade);
  EXPECT_EQ(PixelColor(*picture, 38, 60), lowLight);
  EXPECT_EQ(PixelColor(*picture, width - 43, 60), lowLight);
  EXPECT_EQ(PixelColor(*picture, width - 42, 60), lowShade);
  // Below half height the bottom colour is the base.
  EXPECT_EQ(PixelColor(*picture, 70, 80), TintColor(kBottom, MakeColor(20, 20, 20)));
  // Rows above 18 keep the key colour's white.
  EXPECT_EQ(PixelColor(*picture, 60, 17), kWhite);
}

// These requests are so small that corner pieces overlap or leave little room between them. Each
// must still give a picture, with every outer corner taken from its own piece.
TEST(BuildBackground, SmallSizesAndFlatSlopeDrawWholeFrames) {
  const StackData pieces = SimpleFrame();
  struct SizeCase {
    std::int64_t width, height;
    FrameMode mode;
  };
  constexpr SizeCase kCases[] = {{1, 1, FrameMode::kDocked},    {1, 1, FrameMode::kUndocked},
                                 {20, 60, FrameMode::kDocked},  {10, 18, FrameMode::kUndocked},
                                 {40, 17, FrameMode::kUndocked}, {60, 40, FrameMode::kDocked}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const auto picture = BuildBackground(pieces, Request(c.width, c.height, c.mode));
    ASSERT_TRUE(picture);
    // Every corner of the picture shows the border of its own corner piece.
    const int right = picture->width - 1, bottom = picture->height - 1;
    // The lower corners are expected in the top colour's tint as well, in both modes.
    for (const auto& [x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}})
      EXPECT_EQ(PixelColor(*picture, x, y), TintColor(kTop, MakeColor(40, 40, 40))) << x << "," << y;
  }
}

TEST(StackData, RoundTripsAndRefusesShortFiles) {
  const StackData pieces = SimpleFrame();
  const std::string bytes = SerializeStackData(pieces);
  ASSERT_EQ(bytes.size(), kStackDataBytes);
  const auto again = ParseStackData(bytes);
  ASSERT_TRUE(again);
  // Comparing the bytes covers every field that is stored, without needing an equality operator
  // for the pieces.
  EXPECT_EQ(SerializeStackData(*again), bytes);
  // A single missing byte is enough for a refusal.
  EXPECT_FALSE(ParseStackData(std::string_view(bytes).substr(0, kStackDataBytes - 1)));
}

TEST(StackData, CutsPiecesFromSourcePicture) {
  bf::image::RgbaPicture source(kSourceWidth, kSourceHeight);
  // Colour and alpha depend on the position, so a piece cut from the wrong place gives different
  // values. Red, green and blue also differ from one another, which makes the conversion to grey
  // visible.
  for (int y = 0; y < kSourceHeight; ++y)
    for (int x = 0; x < kSourceWidth; ++x) {
      std::uint8_t* p = source.Row(y) + x * 4;
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(x + 3);
      p[2] = static_cast<std::uint8_t>(y);
      p[3] = static_cast<std::uint8_t>(x + y);
    }
  // One key-coloured pixel among the others: averaged like them it would turn into grey 170, but
  // it must come out as magenta.
  std::uint8_t* key = source.Row(5) + 50 * 4;
  key[0] = 255, key[1] = 0, key[2] = 255;
  const auto pieces = CutStackData(source);
  ASSERT_TRUE(pieces);
  // The mean of the three channels written above, x, x + 3 and y, rounded down: (2, 7) gives 14 /
  // 3 = 4.
  auto grey = [](int x, int y) {
    const std::uint32_t level = (2 * x + 3 + y) / 3;
    return MakeColor(level, level, level);
  };
  EXPECT_EQ((*pieces)[kTopLeft].ColorAt(2, 7), grey(2, 7));
  EXPECT_EQ((*pieces)[kTopRight].ColorAt(6, 5), kMagenta);  // picture (50, 5)
  // The right pieces start at column 44 and the lower ones at row 51, so (1, 2) in this piece is
  // (45, 53) in the picture.
  EXPECT_EQ((*pieces)[kBottomRight].AlphaAt(1, 2), 45 + 53);
  // Edges are strips one pixel thick, taken at column 28 for the lower edge and at row 28 for the
  // right one.
  EXPECT_EQ((*pieces)[kBottomEdge].ColorAt(0, 27), grey(28, 78));
  EXPECT_EQ((*pieces)[kRightEdge].ColorAt(27, 0), grey(71, 28));
  // The centre is not cut from the picture and stays zero.
  EXPECT_EQ((*pieces)[kCentre].colors, decltype(FramePiece::colors){});
  // One column too few must be refused.
  source = bf::image::RgbaPicture(kSourceWidth - 1, kSourceHeight);
  EXPECT_FALSE(CutStackData(source));
}

}  // namespace
}  // namespace ostrel::themes

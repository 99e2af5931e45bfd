#include "engine/themes/background_builder.h"

#include <algorithm>
#include <vector>

namespace ostrel::themes {

namespace {

constexpr int kSide = kPieceSide;
constexpr Color kGloss = MakeColor(20, 20, 20);  // how much lighter the undocked fill is
constexpr double kSideShade = 0.25;             // the sides keep a quarter of that

// The colour picture and the alpha picture of one background; both start white.
class Canvas {
 public:
  // Pixels that no piece covers keep this start state: white, so that a fill can claim them, and
  // fully opaque.
  Canvas(int width, int height)
      : m_width(width), m_height(height),
        m_colors(static_cast<std::size_t>(width) * height, kWhite),
        m_alphas(static_cast<std::size_t>(width) * height, 0xFF) {}

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  Color* ColorRow(int y) { return m_colors.data() + static_cast<std::size_t>(y) * m_width; }
  std::uint8_t* AlphaRow(int y) { return m_alphas.data() + static_cast<std::size_t>(y) * m_width; }

  bf::image::RgbaPicture ToRgba() const {
    bf::image::RgbaPicture picture(m_width, m_height);
    std::uint8_t* out = picture.pixels.data();
    for (std::size_t i = 0; i < m_colors.size(); ++i, out += 4) {
      out[0] = static_cast<std::uint8_t>(Red(m_colors[i]));
      out[1] = static_cast<std::uint8_t>(Green(m_colors[i]));
      out[2] = static_cast<std::uint8_t>(Blue(m_colors[i]));
      out[3] = m_alphas[i];
    }
    return picture;
  }

 private:
  int m_width;
  int m_height;
  std::vector<Color> m_colors;
  std::vector<std::uint8_t> m_alphas;
};

// Half-open ranges of picture coordinates.
struct Span {
  int begin;
  int end;
};

// Ranges that do not meet give an end at or before begin, which the loops of DrawPiece take as
// nothing to draw.
Span Intersect(Span a, Span b) { return {std::max(a.begin, b.begin), std::min(a.end, b.end)}; }

// Where the near and the far piece of one direction may draw. From 28 pixels on, the far piece
// simply overwrites the near one; below, each keeps its outer half.
struct Split {
  Span nearSide;
  Span farSide;
};

// Below 28 the two halves meet without overlapping, and the near side gets the odd pixel: size 27
// gives columns 0 to 13 and 14 to 26.
Split SplitFor(int size) {
  if (size >= kSide) return {{0, size}, {0, size}};
  const int middle = size - size / 2;
  return {{0, middle}, {middle, size}};
}

// Draws piece pixels at picture (originX + px, originY + py), clipped to the spans. pixelAt
// gives the piece's element for picture offsets inside the piece.
template <class PixelAt>
void DrawPiece(Canvas& canvas, Color tint, Span columns, Span rows, int originX, int originY, PixelAt pixelAt) {
  const Span xs = Intersect(columns, {0, canvas.Width()});
  const Span ys = Intersect(rows, {0, canvas.Height()});
  for (int y = ys.begin; y < ys.end; ++y) {
    Color* colors = canvas.ColorRow(y);
    std::uint8_t* alphas = canvas.AlphaRow(y);
    for (int x = xs.begin; x < xs.end; ++x) {
      // Callers either keep these offsets inside the piece through the spans or pass a pixelAt
      // that ignores the coordinate running past it, as the stretched edges do.
      const auto [color, alpha] = pixelAt(x - originX, y - originY);
      colors[x] = TintColor(tint, color);
      alphas[x] = alpha;
    }
  }
}

struct PiecePixel {
  Color color;
  std::uint8_t alpha;
};

void DrawFrame(Canvas& canvas, const StackData& pieces, Color tint) {
  const int width = canvas.Width(), height = canvas.Height();
  const Split across = SplitFor(width), down = SplitFor(height);
  // Negative below 28: at width 20 right is -8, so the far half, columns 10 to 19, reads piece
  // columns 18 to 27, the outer ones.
  const int right = width - kSide, bottom = height - kSide;
  auto corner = [&](PieceIndex index) {
    // Binds the piece and not index, which no longer exists when the returned lambda runs.
    return [&piece = pieces[index]](int px, int py) { return PiecePixel{piece.ColorAt(px, py), piece.AlphaAt(px, py)}; };
  };
  auto inPiece = [](int origin) { return Span{origin, origin + kSide}; };

  DrawPiece(canvas, tint, Intersect(across.nearSide, inPiece(0)), Intersect(down.nearSide, inPiece(0)), 0, 0,
            corner(kTopLeft));
  DrawPiece(canvas, tint, Intersect(across.farSide, inPiece(right)), Intersect(down.nearSide, inPiece(0)), right, 0,
            corner(kTopRight));
  DrawPiece(canvas, tint, Intersect(across.nearSide, inPiece(0)), Intersect(down.farSide, inPiece(bottom)), 0, bottom,
            corner(kBottomLeft));
  DrawPiece(canvas, tint, Intersect(across.farSide, inPiece(right)), Intersect(down.farSide, inPiece(bottom)), right,
            bottom, corner(kBottomRight));

  // Top and bottom edges repeat one column of 28 pixels from x = 28 to W - 28 inclusive.
  if (width >= 2 * kSide) {
    auto column = [&](PieceIndex index) {
      return [&piece = pieces[index]](int, int py) { return PiecePixel{piece.ColorAt(0, py), piece.AlphaAt(0, py)}; };
    };
    // Drawn after the corners, so the last column replaces the right corner's first one. At width
    // 56 right is 28 and the span is that single column.
    const Span xs{kSide, right + 1};
    DrawPiece(canvas, tint, xs, Intersect(down.nearSide, inPiece(0)), 0, 0, column(kTopEdge));
    DrawPiece(canvas, tint, xs, Intersect(down.farSide, inPiece(bottom)), 0, bottom, column(kBottomEdge));
  }
  // Left and right edges repeat one row of 28 pixels from y = 28 to H - 28 inclusive.
  if (height >= 2 * kSide) {
    auto row = [&](PieceIndex index) {
      return [&piece = pieces[index]](int px, int) { return PiecePixel{piece.ColorAt(px, 0), piece.AlphaAt(px, 0)}; };
    };
    const Span ys{kSide, bottom + 1};
    DrawPiece(canvas, tint, Intersect(across.nearSide, inPiece(0)), ys, 0, 0, row(kLeftEdge));
    DrawPiece(canvas, tint, Intersect(across.farSide, inPiece(right)), ys, right, 0, row(kRightEdge));
  }
}

// Compares colours as they stand after tinting, and leaves alpha as the piece set it.
void ClearKeyColor(Canvas& canvas) {
  for (int y = 0; y < canvas.Height(); ++y) {
    Color* colors = canvas.ColorRow(y);
    std::replace(colors, colors + canvas.Width(), kMagenta, kWhite);
  }
}

void FillDocked(Canvas& canvas, Color top, Color bottom) {
  const int width = canvas.Width(), half = canvas.Height() / 2;
  constexpr int kLineStart = 5, kLineEndFromRight = 7;
  // Needs a width of at least 12; at 12 the line is the single column 5. It overwrites whatever
  // the frame drew there, not just white.
  if (width - kLineEndFromRight >= kLineStart) {
    Color* line = canvas.ColorRow(half);
    std::fill(line + kLineStart, line + width - kLineEndFromRight + 1, bottom);
  }
  for (int y = 0; y < canvas.Height(); ++y) {
    const Color fill = y < half ? top : bottom;
    Color* colors = canvas.ColorRow(y);
    bool inside = false;
    for (int x = 0; x < width; ++x) {
      // White counts as inside here, so white pixels at the start of a row are filled too, unlike
      // in FillUndocked.
      if (colors[x] != kBlack) inside = true;
      if (inside && colors[x] == kWhite) colors[x] = fill;
    }
  }
}

// (numerator / denominator) rounded to the nearest integer, halves to the even neighbour.
int RoundQuotientHalfEven(std::int64_t numerator, std::int64_t denominator) {
  // The denominator must not be zero; moving its sign to the numerator lets the remainder be
  // compared with a positive value.
  if (denominator < 0) numerator = -numerator, denominator = -denominator;
  std::int64_t quotient = numerator / denominator, remainder = numerator % denominator;
  // C++ division truncates toward zero. For -5 / 10 this turns 0 remainder -5 into -1 remainder 5,
  // a tie that the odd quotient then rounds up to 0.
  if (remainder < 0) --quotient, remainder += denominator;  // floor division
  const std::int64_t twice = 2 * remainder;
  if (twice > denominator || (twice == denominator && quotient % 2 != 0)) ++quotient;
  return static_cast<int>(quotient);
}

void FillUndocked(Canvas& canvas, Color top, Color bottom) {
  const int width = canvas.Width(), height = canvas.Height(), half = height / 2;
  constexpr int kFirstRow = 18, kSlopeRow = 19, kLeftSide = 36, kRightSide = 41;
  constexpr int kSlopeDivisorOffset = 37;
  // The slope 25 * 0.2 / (H - 37), kept as the exact fraction 5 / (H - 37).
  const std::int64_t slopeDivisor = height - kSlopeDivisorOffset;
  // Heights below 36 have no such row, so nothing is filled; at 36 only row 18 is.
  for (int y = kFirstRow; y <= height - kFirstRow; ++y) {
    // The shift is 0 on row 19 and reaches 5 on the last row: with H = 57, row 39 gives 5 * 20 /
    // 20. Heights below 37 make the divisor negative.
    const int shift = slopeDivisor == 0 ? 0 : RoundQuotientHalfEven(5 * std::int64_t{y - kSlopeRow}, slopeDivisor);
    const Color base = y < half ? top : bottom;
    const Color light = TintColor(base, kGloss);
    const Color shade = MixColor(light, base, kSideShade);
    const std::int64_t leftEnd = std::int64_t{shift} + kLeftSide;             // x below: shaded
    // Below a width of 77 the two sides meet at shift 0, and the whole row is shaded.
    const std::int64_t rightStart = std::int64_t{width} - shift - kRightSide;  // x above: shaded
    Color* colors = canvas.ColorRow(y);
    bool inside = false;
    for (int x = 0; x < width; ++x) {
      // White pixels before the row's first non-white one lie outside the frame and stay white; a
      // row that is all white is left alone.
      if (colors[x] != kWhite) inside = true;
      if (inside && colors[x] == kWhite) colors[x] = x < leftEnd || x > rightStart ? shade : light;
    }
  }
}

}  // namespace

PictureSize PictureSizeOf(const BackgroundRequest& request) {
  const bool docked = request.mode == FrameMode::kDocked;
  return {request.width + (docked ? 7 : 23), request.height + (docked ? 7 : 19)};
}

bool TooLargeForBackground(const PictureSize& size) {
  return size.width > kMaxBackgroundSide || size.height > kMaxBackgroundSide ||
         size.width * size.height > kMaxBackgroundPixels;
}

std::optional<bf::image::RgbaPicture> BuildBackground(const StackData& pieces, const BackgroundRequest& request) {
  if (request.width <= 0 || request.height <= 0) return std::nullopt;
  const bool docked = request.mode == FrameMode::kDocked;
  const PictureSize size = PictureSizeOf(request);
  if (TooLargeForBackground(size)) return std::nullopt;

  Canvas canvas(static_cast<int>(size.width), static_cast<int>(size.height));
  DrawFrame(canvas, pieces, request.top);
  ClearKeyColor(canvas);
  if (docked)
    FillDocked(canvas, request.top, request.bottom);
  else
    FillUndocked(canvas, request.top, request.bottom);
  return canvas.ToRgba();
}

}  // namespace ostrel::themes

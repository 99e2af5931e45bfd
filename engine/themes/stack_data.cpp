/*
 * Converts the nine frame pieces between their file bytes and arrays in memory, and cuts them from
 * a source picture. Parsing and serializing walk the same layout, colours before alphas in each
 * piece, so one undoes the other. Cutting takes four full corners and four one-pixel-wide strips,
 * passing each pixel through GreyPixel and Store.
 */
#include "engine/themes/stack_data.h"

namespace ostrel::themes {

namespace {

// The caller guarantees that at + 3 lies inside the bytes. The casts through unsigned char keep a
// byte of 0x80 or more from sign-extending over the higher bytes.
std::uint32_t ReadLittleEndian(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

void AppendLittleEndian(std::string& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((value >> shift) & 0xFF);
}

struct SourcePixel {
  Color color;
  std::uint32_t alpha;
};

SourcePixel GreyPixel(const bf::image::RgbaPicture& source, int x, int y) {
  const std::uint8_t* pixel = source.Row(y) + static_cast<std::size_t>(x) * 4;
  const Color color = MakeColor(pixel[0], pixel[1], pixel[2]);
  // The key is tested before averaging, which would turn it into grey 170 (510 / 3) and lose the
  // mark for the fill colour.
  if (color == kMagenta) return {color, pixel[3]};
  // The division rounds down: 10, 20 and 40 give 23.
  const std::uint32_t grey = (static_cast<std::uint32_t>(pixel[0]) + pixel[1] + pixel[2]) / 3;
  return {MakeColor(grey, grey, grey), pixel[3]};
}

void Store(FramePiece& piece, int x, int y, SourcePixel pixel) {
  // Columns are stored one after another, matching ColorAt and AlphaAt: x = 2, y = 3 is element
  // 59.
  const auto element = static_cast<std::size_t>(x * kPieceSide + y);
  piece.colors[element] = pixel.color;
  piece.alphas[element] = pixel.alpha;
}

}  // namespace

std::optional<StackData> ParseStackData(std::string_view bytes) {
  // This one check covers every read below; the last one ends exactly at kStackDataBytes.
  if (bytes.size() < kStackDataBytes) return std::nullopt;
  StackData pieces;
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    const std::size_t record = p * kPieceRecordBytes;
    for (std::size_t i = 0; i < kPieceElements; ++i) {
      pieces[p].colors[i] = ReadLittleEndian(bytes, record + i * 4);
      // The alphas start after all 784 colours, 3,136 bytes into the record.
      pieces[p].alphas[i] = ReadLittleEndian(bytes, record + kPieceElements * 4 + i * 4);
    }
  }
  return pieces;
}

std::string SerializeStackData(const StackData& pieces) {
  std::string bytes;
  bytes.reserve(kStackDataBytes);
  for (const FramePiece& piece : pieces) {
    for (const Color color : piece.colors) AppendLittleEndian(bytes, color);
    for (const std::uint32_t alpha : piece.alphas) AppendLittleEndian(bytes, alpha);
  }
  return bytes;
}

std::optional<StackData> CutStackData(const bf::image::RgbaPicture& source) {
  if (source.width < kSourceWidth || source.height < kSourceHeight) return std::nullopt;
  constexpr int kRightX = kSourceWidth - kPieceSide;    // 44
  constexpr int kBottomY = kSourceHeight - kPieceSide;  // 51
  constexpr int kMiddle = kPieceSide;                   // the row and column the edges repeat
  // Zero-filled, because the centre piece and the unused elements of the edge pieces are never
  // stored to.
  StackData pieces{};
  struct Corner {
    PieceIndex piece;
    int x0, y0;
  };
  // The right and bottom corners are placed from the 72 x 79 source size, so a larger picture is
  // read only in its top left part.
  constexpr Corner kCorners[] = {
      {kTopLeft, 0, 0}, {kTopRight, kRightX, 0}, {kBottomLeft, 0, kBottomY}, {kBottomRight, kRightX, kBottomY}};
  for (const Corner& corner : kCorners)
    for (int x = 0; x < kPieceSide; ++x)
      for (int y = 0; y < kPieceSide; ++y)
        Store(pieces[corner.piece], x, y, GreyPixel(source, corner.x0 + x, corner.y0 + y));
  for (int i = 0; i < kPieceSide; ++i) {
    // Side edges vary x at y = 0 (elements 0, 28, ... 756), top and bottom edges vary y at x = 0
    // (elements 0-27). Row and column 28 are the first ones past the top left corner and still lie
    // before the opposite corners at 44 and 51.
    Store(pieces[kLeftEdge], i, 0, GreyPixel(source, i, kMiddle));
    Store(pieces[kRightEdge], i, 0, GreyPixel(source, kRightX + i, kMiddle));
    Store(pieces[kTopEdge], 0, i, GreyPixel(source, kMiddle, i));
    Store(pieces[kBottomEdge], 0, i, GreyPixel(source, kMiddle, kBottomY + i));
  }
  return pieces;
}

}  // namespace ostrel::themes

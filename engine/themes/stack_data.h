#pragma once
// The stock frame data files (StackDataBeta.bfpack docked, StackData.bfpack undocked): nine
// pieces of 28 x 28 pixels, each 784 colour values then 784 alpha values, 32-bit little-endian,
// element x * 28 + y for column x and row y. Edge pieces hold one column (top, bottom: elements
// 0-27) or one row (left, right: elements 0, 28, ... 756); the centre piece is all zero.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/themes/frame_colors.h"
#include "platform/image/picture.h"

namespace ostrel::themes {

inline constexpr int kPieceSide = 28;
inline constexpr std::size_t kPieceElements = kPieceSide * kPieceSide;
inline constexpr std::size_t kPieceRecordBytes = kPieceElements * 4 * 2;  // 6,272
inline constexpr std::size_t kStackDataBytes = kPieceRecordBytes * 9;      // 56,448

// The source picture BUILDDB cuts the pieces from.
inline constexpr int kSourceWidth = 72;
inline constexpr int kSourceHeight = 79;

enum PieceIndex : int {
  kTopLeft = 0, kTopEdge, kTopRight, kLeftEdge, kCentre, kRightEdge, kBottomLeft, kBottomEdge, kBottomRight
};

struct FramePiece {
  std::array<Color, kPieceElements> colors{};
  std::array<std::uint32_t, kPieceElements> alphas{};

  Color ColorAt(int x, int y) const { return colors[static_cast<std::size_t>(x * kPieceSide + y)] & 0xFFFFFF; }
  std::uint8_t AlphaAt(int x, int y) const {
    return static_cast<std::uint8_t>(alphas[static_cast<std::size_t>(x * kPieceSide + y)] & 0xFF);
  }
};

using StackData = std::array<FramePiece, 9>;

// Nullopt when the bytes are fewer than a whole file; bytes beyond it are not read.
std::optional<StackData> ParseStackData(std::string_view bytes);
std::string SerializeStackData(const StackData& pieces);

// The pieces of a source picture of at least 72 x 79 pixels (nullopt when smaller): colours made
// grey (the average of red, green and blue) except the magenta key, alpha as in the picture.
std::optional<StackData> CutStackData(const bf::image::RgbaPicture& source);

}  // namespace ostrel::themes

/*
 * Builds the nine frame pieces in memory, so tests can predict each pixel without a picture file.
 */
#pragma once
// A small synthetic stock frame: the outer six pixels grey 40 (alpha 255), magenta inside.
#include "engine/themes/stack_data.h"

namespace ostrel::themes::testing {

inline constexpr Color kFixtureBorder = MakeColor(40, 40, 40);

inline StackData SimpleFrame() {
  StackData pieces{};
  auto set = [](FramePiece& piece, int x, int y, Color color) {
    // Pieces are stored column by column, so x is multiplied and y added.
    piece.colors[x * kPieceSide + y] = color;
    piece.alphas[x * kPieceSide + y] = 255;
  };
  auto edge = [](bool border) { return border ? kFixtureBorder : kMagenta; };
  for (int x = 0; x < kPieceSide; ++x)
    for (int y = 0; y < kPieceSide; ++y) {
      set(pieces[kTopLeft], x, y, edge(x < 6 || y < 6));
      set(pieces[kTopRight], x, y, edge(x > 21 || y < 6));
      set(pieces[kBottomLeft], x, y, edge(x < 6 || y > 21));
      set(pieces[kBottomRight], x, y, edge(x > 21 || y > 21));
    }
  // Edges are strips one pixel thick: the upper and lower ones use column 0, the side ones row 0.
  // The rest of them, and the centre piece, stay zero.
  for (int i = 0; i < kPieceSide; ++i) {
    set(pieces[kTopEdge], 0, i, edge(i < 6));
    set(pieces[kBottomEdge], 0, i, edge(i > 21));
    set(pieces[kLeftEdge], i, 0, edge(i < 6));
    set(pieces[kRightEdge], i, 0, edge(i > 21));
  }
  return pieces;
}

}  // namespace ostrel::themes::testing

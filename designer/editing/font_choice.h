#pragma once
// What the font picker shows and returns, as plain values: the canvas's "Format..." and the
// flyout designer fill one from theme keys and write the result back without a dialog at hand.
#include <QString>

namespace kestrine::flyout {

// Font sizes are pixels on a gadget a few hundred pixels wide.
inline constexpr int kMaxFontSize = 999;

// The boxes a caller uses; the others are disabled.
struct FontPickerUse {
  bool hAlign = true;
  bool vAlign = false;
  bool newMailColor = false;
  bool errorColor = false;
  bool setToAll = false;  // "Set to header,unread and total"
  bool clear = true;
};

// What the boxes show and what the picker returns. Colours are colour strings (RRGGBB), empty
// for no colour; the alignments are the texts of their lists ("Left", "top", ...).
struct TFontChoice {
  bool cancelled = false;
  QString name;
  int size = 0;
  QString color;
  QString newMailColor;
  QString errorColor;
  QString hAlign;
  QString vAlign;
  bool setToAll = false;
};

}  // namespace kestrine::flyout

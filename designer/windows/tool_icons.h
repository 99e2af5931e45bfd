#pragma once
// The icons of the tool list, drawn here: an arrow for the pointer, a framed landscape for a new
// picture, a letter for a new text.
#include <QIcon>
#include <QPalette>

#include "designer/editing/canvas_editing.h"

namespace kestrine::canvas {

// Drawn in the colours of palette (the tool list's): its text colour on its base for a row, its
// highlighted text on its highlight for the chosen tool's row. A new palette needs new icons.
QIcon ToolIcon(CanvasTool tool, const QPalette& palette);

}  // namespace kestrine::canvas

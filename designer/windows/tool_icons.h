#pragma once
// The icons of the tool list, drawn here: an arrow for the pointer, a framed landscape for a new
// picture, a letter for a new text.
#include <QIcon>

#include "designer/editing/canvas_editing.h"

namespace kestrine::canvas {

QIcon ToolIcon(CanvasTool tool);

}  // namespace kestrine::canvas

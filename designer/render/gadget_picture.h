#pragma once
// The picture of the gadget itself: the last render's gadget area, GadgetWidth x GadgetHeight,
// without the rest of the canvas around it. The thumbnail a save writes and the headless render
// are both made from it, so a theme's thumbnail is the same from the window and without one.
#include <QImage>

#include "designer/render/preview_renderer.h"

namespace kestrine::canvas {

// Opaque; the whole last render when no gadget was drawn (no mailbox, no background).
QImage GadgetPicture(const PreviewState& state);

}  // namespace kestrine::canvas

#pragma once
// The preview pane as the main window holds it: the pane gets what it needs of the window as
// plain values and callbacks, and the window follows what the author picks on the canvas.
#include <memory>

#include "designer/windows/preview_pane.h"

namespace kestrine::document {
class TKestrine;
}

namespace kestrine::canvas {

// A pane for window, its picks joined to the window's key list. reportError shows a render
// failure (the error message box when none is given).
std::unique_ptr<PreviewPane> PreviewPaneFor(document::TKestrine& window, PreviewPane::ErrorReporter reportError = {});

}  // namespace kestrine::canvas

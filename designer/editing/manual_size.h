#pragma once
// The gadget size keys of manual positioning, one pair per number of accounts drawn.
#include "designer/render/preview_layout.h"

namespace kestrine::document {
class ThemeVariables;
}

namespace kestrine::canvas {

// The smallest gadget a manual size key starts from.
inline constexpr int kMinimumManualWidth = 120;
inline constexpr int kMinimumManualHeight = 100;

// With manual positioning, gives the size keys for count accounts in mode
// (gadget_manual_width_N_small / _height_N_small, or _large) the gadget's automatic size, at least
// the minimum, where they are missing; keys already there keep their values. False (nothing
// changed) with automatic positioning.
bool AddManualSizeKeys(document::ThemeVariables& variables, GadgetMode mode, int count);
// The same keys whatever the positioning says (a dialog that is about to switch it to manual).
void AddGadgetSizeKeys(document::ThemeVariables& variables, GadgetMode mode, int count);

}  // namespace kestrine::canvas

#pragma once
// Copying every variable of one gadget mode to the other: "small" (docked) keys become "large"
// (undocked) keys or the other way round, after the target mode's keys are removed.
#include <QStringList>

#include "designer/model/theme_variables.h"

namespace kestrine::document {

enum class CopyDirection { DockedToUndocked, UndockedToDocked };

// The undocked frame is 16 pixels wider and 12 higher than the docked one around the same
// picture, so the gadget sizes shift by these amounts between the modes.
inline constexpr int kModeWidthShift = 16;
inline constexpr int kModeHeightShift = 12;

// Removes every variable whose key contains the target word, then appends a copy of every
// variable whose key contains the source word with that word replaced, as one undo step.
// Returns the log lines. Copying twice gives the same document as copying once.
QStringList CopyModeValues(ThemeVariables& document, CopyDirection direction);

}  // namespace kestrine::document

#pragma once
// What a theme check finds, and the checks that need no drawing: files the theme names that its
// folder lacks, values a save could not bring back unchanged, and conditions that test a value
// the gadget does not know. The drawn checks (items outside the gadget, fonts) are the render
// layer's; the whole check is CheckTheme there.
#include <QString>

#include <vector>

#include "designer/model/theme_file_reader.h"
#include "designer/model/theme_variables.h"
#include "platform/base/status.h"

namespace kestrine::document {

struct ThemeProblem {
  QString text;       // one line: "missing picture Pic.png (additional_imageurl_small, item 3)"
  bool note = false;  // a remark about this computer (a font not installed), no fault of the theme
  int row = -1;       // the key list row the problem is about; -1 for none
};
using ThemeProblems = std::vector<ThemeProblem>;

// The problems that are faults of the theme (notes aside), and how that is said: "1 problem",
// "3 problems".
int FaultCount(const ThemeProblems& problems);
QString FaultCountText(int faults);

// "text 2" / "picture 1" (counted from 1 in the key's mode, " in undocked mode" added for
// "_large" keys) for a key of an extra item at occurrence n; empty for any other key.
QString ItemName(const QString& key, int n);

// Every picture, sound and thumbnail the document names that themeFolder (ending in "/") does
// not hold, once per key and occurrence, in row order.
ThemeProblems MissingThemeFiles(const ThemeVariables& document, const QString& themeFolder);

// Every condition whose tested value is none the gadget knows ("condition of picture 1 names no
// known value").
ThemeProblems UnknownConditionValues(const ThemeVariables& document);

// Every value (or key) a save would not bring back unchanged, as the theme file writer writes it
// and reader reads it ("value of description cannot be read back unchanged").
bf::Result<ThemeProblems> ValuesNotReadBack(const ThemeVariables& document, const ThemeReader& reader);

// What saving or installing names before it is done: the missing files, and the values a save
// would not bring back unchanged (left out when reader is unset).
ThemeProblems SaveProblems(const ThemeVariables& document, const QString& themeFolder, const ThemeReader& reader);

// The problems one to a line, for a message.
QString ProblemLines(const ThemeProblems& problems);

}  // namespace kestrine::document

#pragma once
// The complete default theme: every key a theme must have, with its default value.
#include "designer/model/theme_variables.h"

namespace kestrine::document {

// Adds each default pair whose key is missing (no duplicates), in the fixed order. True when at
// least one pair was added, that is, when the theme lacked a mandatory key.
bool ApplyThemeDefaults(ThemeVariables& document);

// Whether key is one of the default theme's (letter case does not count).
bool IsDefaultThemeKey(QStringView key);

// The number of default pairs.
int ThemeDefaultCount();

}  // namespace kestrine::document

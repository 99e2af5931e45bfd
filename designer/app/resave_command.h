#pragma once
// kestrine --resave THEME_XML OUT_XML: opens the theme as "Open theme for editing" does and
// writes it as "Save theme to disk" does, without a window and without questions. A file that is
// not a theme is refused rather than written out as the default theme.
#include <QString>

#include "platform/base/status.h"

namespace kestrine::document {

// argv as main has it; designerFolder ends in "/". Missing mandatory keys are said on standard
// error and set to their defaults. Its exit code is ExitCodeOf (headless_command.h).
bf::Status RunResave(int argc, char** argv, const QString& designerFolder);

}  // namespace kestrine::document

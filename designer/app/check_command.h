#pragma once
// The theme check without a window:
//
//   kestrine --check THEME_XML
//
// prints every problem the theme has on standard output, one line each ("note: " before a
// remark about this computer, such as a font not installed here), and answers: done when it found
// no fault (notes do not count), failed when it found some, refused when the file is no theme.
#include <QString>

#include "platform/base/status.h"

namespace kestrine::document {

// The whole command, with the engine beside the program; makes its own application object.
bf::Status RunThemeCheck(int argc, char** argv);

}  // namespace kestrine::document

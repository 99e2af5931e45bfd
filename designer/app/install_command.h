#pragma once
// kestrine --install THEME_XML [--as FOLDER]: installs a theme into the gadget without a window,
// for scripts and deployments. The theme goes into the installed theme folder named after the
// theme's own folder (or FOLDER); an installed theme of that folder name is replaced. The same
// in-use test and the same messages as the install dialog, on standard error.
#include <QString>
#include <QStringList>

#include "platform/base/status.h"

namespace kestrine::document {

// arguments are the program's arguments after "--install"; gadgetRoots are searched for the
// installed gadget. What the install did is said on standard error line by line; a failure's
// reason is left to the caller. Its exit code is ExitCodeOf (headless_command.h): refused for a
// malformed command line, a bad folder name, a file that is not a theme or no gadget installed;
// failed when the theme cannot be read, or is in use, cancelled or not installed.
bf::Status RunInstallCommand(const QStringList& arguments, const QString& designerFolder, const QStringList& gadgetRoots);

}  // namespace kestrine::document

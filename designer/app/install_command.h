#pragma once
// kestrine --install THEME_XML [--as FOLDER]: installs a theme into the gadget without a window,
// for scripts and deployments. The theme goes into the installed theme folder named after the
// theme's own folder (or FOLDER); an installed theme of that folder name is replaced. The same
// in-use test and the same messages as the install dialog, on standard error.
#include <QString>
#include <QStringList>

#include <functional>

namespace kestrine::document {

inline constexpr int kInstallExitDone = 0;
inline constexpr int kInstallExitFailed = 1;    // in use, cancelled or failed
inline constexpr int kInstallExitNoInput = 2;   // no gadget, unreadable theme, bad arguments

// arguments are the program's arguments after "--install"; report receives each line for
// standard error; gadgetRoots are searched for the installed gadget.
int RunInstallCommand(const QStringList& arguments, const QString& designerFolder, const QStringList& gadgetRoots,
                      const std::function<void(const QString& line)>& report);

}  // namespace kestrine::document

// Kestrine's entry: the designer window, or one of the commands without a window (--render,
// --render-flyout, --resave, --install, --check).
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "designer/app/check_command.h"
#include "designer/app/flyout_designer_installer.h"
#include "designer/app/flyout_headless.h"
#include "designer/app/headless_command.h"
#include "designer/app/headless_render.h"
#include "designer/app/install_command.h"
#include "designer/app/preview_installer.h"
#include "designer/app/resave_command.h"
#include "designer/app/theme_dialogs.h"
#include "designer/model/installed_gadgets.h"
#include "designer/windows/kestrine_unit.h"
#include "designer/windows/object_menu.h"

namespace {

using namespace kestrine::document;

QString DesignerFolder() { return QCoreApplication::applicationDirPath() + u'/'; }

constexpr char kUsage[] =
    "usage: kestrine [THEME_XML]             the theme designer, opening THEME_XML when given\n"
    "       kestrine --render THEME_XML OUT_PNG [--undocked] [--mailboxes N] [--thumbnail] [--my-mail]\n"
    "       kestrine --render-flyout THEME_XML OUT_PNG [--mails N] [--my-mail]\n"
    "       kestrine --resave THEME_XML OUT_XML\n"
    "       kestrine --install THEME_XML [--as FOLDER]\n"
    "       kestrine --check THEME_XML\n"
    "       kestrine --help | --version\n";

bf::Status RunResaveCommand(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  return RunResave(argc, argv, DesignerFolder());
}

bf::Status RunInstall(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  return RunInstallCommand(QCoreApplication::arguments().mid(2), DesignerFolder(), GadgetRoots());
}

// The commands without a window, by their word; each makes the application object it needs.
struct Command {
  const char* word;
  bf::Status (*run)(int argc, char** argv);
};
constexpr Command kCommands[] = {
    {"--render", kestrine::canvas::RunHeadlessRender},
    {"--render-flyout", kestrine::flyout::RunFlyoutRender},
    {"--resave", RunResaveCommand},
    {"--install", RunInstall},
    {"--check", RunThemeCheck},
};

// An option the window does not take; Qt has already taken its own (-platform, -style ...) out
// of the arguments.
QString UnknownOption(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i)
    if (arguments[i].startsWith(QStringLiteral("--"))) return arguments[i];
  return {};
}

bool IsArgument(int argc, char** argv, std::initializer_list<const char*> names) {
  if (argc < 2) return false;
  for (const char* name : names)
    if (std::strcmp(argv[1], name) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before any application object exists: they need no display.
  if (IsArgument(argc, argv, {"--help", "-h"})) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (IsArgument(argc, argv, {"--version"})) {
    std::printf("%s\n", kMainCaption);
    return 0;
  }
  for (const Command& command : kCommands)
    if (IsArgument(argc, argv, {command.word})) return FinishCommand(command.run(argc, argv));
  QApplication application(argc, argv);
  // A mistyped command (--rendr) would otherwise open the window as if nothing had been asked.
  if (const QString option = UnknownOption(QCoreApplication::arguments()); !option.isEmpty())
    return FinishCommand(Refusal(QStringLiteral("unknown option %1").arg(option)));
  QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  TKestrine window(DesignerFolder());
  window.KeepRecoveryCopies();
  AttachThemeDialogs(window);
  kestrine::canvas::InstallPreview(window);
  kestrine::flyout::InstallFlyoutDesigner(window);
  kestrine::canvas::InstallObjectMenu(window);
  window.show();
  window.FormCreate();
  // A theme named on the command line opens as "Open theme for editing" would open it.
  const QString theme = ThemeArgument(QCoreApplication::arguments());
  // A theme restored at start is not replaced without the question Open asks.
  if (!theme.isEmpty() && window.SettleUnsavedChanges()) window.OpenThemeFile(QFileInfo(theme).absoluteFilePath());
  return application.exec();
}

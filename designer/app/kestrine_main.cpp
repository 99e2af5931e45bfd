// Kestrine's entry: the designer window, or with --resave a headless open-and-save of a theme,
// or with --install a theme installed into the gadget without a window.
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "designer/app/install_command.h"
#include "designer/app/theme_dialogs.h"
#include "designer/model/installed_gadgets.h"
#include "designer/model/theme_document.h"
#include "designer/windows/kestrine_unit.h"

#include "designer/app/flyout_designer_installer.h"
#include "designer/app/flyout_headless.h"
#include "designer/app/headless_render.h"
#include "designer/app/preview_installer.h"
#include "designer/windows/object_menu.h"

namespace {

using namespace kestrine::document;

QString DesignerFolder() { return QCoreApplication::applicationDirPath() + u'/'; }

constexpr char kUsage[] =
    "usage: kestrine [THEME_XML]             the theme designer, opening THEME_XML when given\n"
    "       kestrine --render THEME_XML OUT_PNG [--undocked] [--mailboxes N] [--thumbnail]\n"
    "       kestrine --render-flyout THEME_XML OUT_PNG [--mails N]\n"
    "       kestrine --resave THEME_XML OUT_XML\n"
    "       kestrine --install THEME_XML [--as FOLDER]\n"
    "       kestrine --help | --version\n";

void Complain(const QString& problem) { std::fprintf(stderr, "kestrine: %s\n", qPrintable(problem)); }

// Opens the theme as "Open theme for editing" does and writes it as "Save theme to disk" does,
// without a window and without questions. A file the engine cannot read, or from which it reads
// no variables, is refused rather than written out as the default theme.
int Resave(const QString& input, const QString& output) {
  if (!QFileInfo(input).isFile()) {
    Complain(QStringLiteral("%1: no such theme file").arg(input));
    return kExitBadInput;
  }
  ThemeVariables document;
  const OpenResult opened = OpenThemeDocument(document, input, EngineThemeReader(DesignerFolder()));
  if (!opened.opened) {
    Complain(opened.failure);
    return kExitFailed;
  }
  if (opened.pairs == 0) {
    Complain(QStringLiteral("%1: %2").arg(input, QString::fromLatin1(kNoThemeVariables)));
    return kExitBadInput;
  }
  if (opened.defaultsMissing) Complain(QString::fromLatin1(kMandatoryFieldsMissing));
  QString error;
  if (!SaveThemeDocument(document, output, &error)) {
    Complain(QStringLiteral("%1: %2").arg(output, error));
    return kExitFailed;
  }
  return 0;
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
  if (argc >= 2 && std::strcmp(argv[1], "--render-flyout") == 0) return kestrine::flyout::RunFlyoutRender(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "--render") == 0) return kestrine::canvas::RunHeadlessRender(argc, argv);
  if (argc >= 2 && std::strcmp(argv[1], "--resave") == 0) {
    QCoreApplication application(argc, argv);
    if (argc != 4) {
      std::fputs(kUsage, stderr);
      return kExitBadInput;
    }
    return Resave(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  }
  if (argc >= 2 && std::strcmp(argv[1], "--install") == 0) {
    QCoreApplication application(argc, argv);
    return RunInstallCommand(QCoreApplication::arguments().mid(2), DesignerFolder(), GadgetRoots(),
                             [](const QString& line) { std::fprintf(stderr, "kestrine: %s\n", qPrintable(line)); });
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
  TKestrine window(DesignerFolder());
  AttachThemeDialogs(window);
  kestrine::canvas::InstallPreview(window);
  kestrine::flyout::InstallFlyoutDesigner(window);
  kestrine::canvas::InstallObjectMenu(window);
  window.show();
  window.FormCreate();
  // A theme named on the command line opens as "Open theme for editing" would open it.
  const QString theme = ThemeArgument(QCoreApplication::arguments());
  if (!theme.isEmpty()) window.OpenThemeFile(QFileInfo(theme).absoluteFilePath());
  return application.exec();
}

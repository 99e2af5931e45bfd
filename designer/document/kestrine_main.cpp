// Kestrine's entry: the designer window, or with --resave a headless open-and-save of a theme,
// or with --install a theme installed into the gadget without a window.
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

#include "designer/document/install_command.h"
#include "designer/document/installed_gadgets.h"
#include "designer/document/kestrine_unit.h"
#include "designer/document/theme_dialogs.h"
#include "designer/document/theme_document.h"

#if KESTRINE_WITH_FLYOUT
#include "designer/flyout/flyout_designer_installer.h"
#include "designer/flyout/flyout_headless.h"
#endif
#if KESTRINE_WITH_CANVAS
#include "designer/canvas/headless_render.h"
#include "designer/canvas/preview_installer.h"
#endif

namespace {

using namespace kestrine::document;

QString DesignerFolder() { return QCoreApplication::applicationDirPath() + u'/'; }

// Opens the theme as "Open theme for editing" does and writes it as "Save theme to disk" does,
// without a window and without questions.
int Resave(const QString& input, const QString& output) {
  if (!QFileInfo(input).isFile()) {
    std::fprintf(stderr, "kestrine: %s: no such theme file\n", qPrintable(input));
    return 2;
  }
  ThemeVariables document;
  const auto report = [](const QString& problem) { std::fprintf(stderr, "kestrine: %s\n", qPrintable(problem)); };
  const bool missing = OpenThemeDocument(document, input, EngineThemeReader(DesignerFolder(), report));
  if (missing) std::fprintf(stderr, "kestrine: %s\n", kMandatoryFieldsMissing);
  QString error;
  if (!SaveThemeDocument(document, output, &error)) {
    std::fprintf(stderr, "kestrine: %s: %s\n", qPrintable(output), qPrintable(error));
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#if KESTRINE_WITH_FLYOUT
  if (argc >= 2 && std::strcmp(argv[1], "--render-flyout") == 0) return kestrine::flyout::RunFlyoutRender(argc, argv);
#endif
#if KESTRINE_WITH_CANVAS
  if (argc >= 2 && std::strcmp(argv[1], "--render") == 0) return kestrine::canvas::RunHeadlessRender(argc, argv);
#endif
  if (argc >= 2 && std::strcmp(argv[1], "--resave") == 0) {
    QCoreApplication application(argc, argv);
    if (argc != 4) {
      std::fprintf(stderr, "usage: kestrine --resave THEME_XML OUT_XML\n");
      return 2;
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
#if KESTRINE_WITH_CANVAS
  kestrine::canvas::InstallPreview(window);
#endif
#if KESTRINE_WITH_FLYOUT
  kestrine::flyout::InstallFlyoutDesigner(window);
#endif
  window.show();
  window.FormCreate();
  // A theme named on the command line opens as "Open theme for editing" would open it.
  const QString theme = ThemeArgument(QCoreApplication::arguments());
  if (!theme.isEmpty()) window.OpenThemeFile(QFileInfo(theme).absoluteFilePath());
  return application.exec();
}

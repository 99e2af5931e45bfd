/*
 * Installs a theme folder into the first installed gadget found, reporting on standard error as it
 * goes. RunInstallCommand settles the folder name, opens the theme to prove it is one, lists the
 * files it will miss, finds the gadget and then has InstallTheme do the installing. The arguments
 * are checked before the engine is used, and the gadget is looked for only after the theme has
 * opened, so a bad theme is reported first.
 */
#include "designer/app/install_command.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "designer/app/headless_command.h"
#include "designer/model/installed_gadgets.h"
#include "designer/model/standard_error.h"
#include "designer/model/theme_document.h"
#include "designer/model/theme_installation.h"
#include "designer/model/theme_problems.h"

namespace kestrine::document {

namespace {

constexpr char kUsage[] = "usage: kestrine --install THEME_XML [--as FOLDER]";

struct InstallRequest {
  QString themeXml;
  QString folderName;
  bool named = false;  // --as given: its word is the name, an empty one included
  bool valid = false;
};

// Accepts two shapes only: THEME_XML alone, or THEME_XML --as FOLDER in that order. Putting --as
// first leaves valid false, and so does --as without a folder.
InstallRequest ParseArguments(const QStringList& arguments) {
  InstallRequest request;
  if (arguments.size() == 1) {
    request.valid = true;
  } else if (arguments.size() == 3 && arguments[1] == u"--as") {
    request.folderName = arguments[2];
    request.named = true;
    request.valid = true;
  }
  if (request.valid) request.themeXml = arguments[0];
  return request;
}

}  // namespace

bf::Status RunInstallCommand(const QStringList& arguments, const QString& designerFolder, const QStringList& gadgetRoots) {
  const QDateTime started = QDateTime::currentDateTime();
  InstallRequest request = ParseArguments(arguments);
  if (!request.valid) return Refusal(QString::fromLatin1(kUsage));
  const QFileInfo themeXml(request.themeXml);
  // For /themes/Blue/theme.xml the name is "Blue". Using the absolute directory lets a bare
  // "theme.xml" take the name of the current folder.
  if (!request.named) request.folderName = themeXml.absoluteDir().dirName();
  // The name is appended to themesFolder below, so it has to pass as a plain folder name first.
  if (!IsPlainFolderName(request.folderName)) return Refusal(QString::fromLatin1(kBadFolderName).arg(request.folderName));

  // The theme is read as the designer opens it: through the engine, and it must be a theme.
  ThemeVariables document;
  const bf::Result<OpenedTheme> opened = OpenThemeWithoutWindow(document, request.themeXml, designerFolder);
  if (!opened) return opened.status();
  // Without a person to ask, the install goes on; what the gadget will miss is named first.
  for (const ThemeProblem& problem : MissingThemeFiles(document, ThemeFolderOf(opened->path)))
    SayOnStandardError(QStringLiteral("warning: %1").arg(problem.text));

  const QStringList gadgets = FindInstalledGadgets(gadgetRoots);
  if (gadgets.isEmpty()) return Refusal(QString::fromLatin1(kGadgetNotInstalled));
  const QString themesFolder = InstalledThemesFolder(gadgets.first());
  if (!QDir().mkpath(themesFolder))
    return Failure(QStringLiteral("Install failed: %1: cannot be created").arg(themesFolder));
  const InstallResult result =
      InstallTheme(themeXml.absolutePath(), themesFolder + request.folderName, started);
  for (const QString& skipped : result.skipped)
    SayOnStandardError(QStringLiteral("%1: not copied (a link out of the theme folder, or not a file)").arg(skipped));
  if (result.outcome != InstallOutcome::Completed) return Failure(InstallMessage(result));
  // A completed install can still carry a detail, which is said before the closing message.
  if (!result.detail.isEmpty()) SayOnStandardError(result.detail);
  SayOnStandardError(InstallMessage(result));
  return {};
}

}  // namespace kestrine::document

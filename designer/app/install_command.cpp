#include "designer/app/install_command.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "designer/model/installed_gadgets.h"
#include "designer/model/theme_document.h"
#include "designer/model/theme_file_reader.h"
#include "designer/model/theme_installation.h"

namespace kestrine::document {

namespace {

constexpr char kUsage[] = "usage: kestrine --install THEME_XML [--as FOLDER]";

struct InstallRequest {
  QString themeXml;
  QString folderName;
  bool valid = false;
};

InstallRequest ParseArguments(const QStringList& arguments) {
  InstallRequest request;
  if (arguments.size() == 1) {
    request.valid = true;
  } else if (arguments.size() == 3 && arguments[1] == u"--as") {
    request.folderName = arguments[2];
    request.valid = true;
  }
  if (request.valid) request.themeXml = arguments[0];
  return request;
}

}  // namespace

int RunInstallCommand(const QStringList& arguments, const QString& designerFolder, const QStringList& gadgetRoots,
                      const std::function<void(const QString&)>& report) {
  const QDateTime started = QDateTime::currentDateTime();
  InstallRequest request = ParseArguments(arguments);
  if (!request.valid) {
    report(QString::fromLatin1(kUsage));
    return kInstallExitNoInput;
  }
  const QFileInfo themeXml(request.themeXml);
  if (request.folderName.isEmpty()) request.folderName = themeXml.absoluteDir().dirName();
  if (!IsPlainFolderName(request.folderName)) {
    report(QString::fromLatin1(kBadFolderName).arg(request.folderName));
    return kInstallExitNoInput;
  }

  const QStringList gadgets = FindInstalledGadgets(gadgetRoots);
  if (gadgets.isEmpty()) {
    report(QString::fromLatin1(kGadgetNotInstalled));
    return kInstallExitNoInput;
  }

  // The theme is read as the designer opens it: through the engine, which must find variables.
  bool readable = themeXml.isFile();
  if (readable) {
    const ThemeReply reply = EngineThemeReader(designerFolder)(themeXml.absoluteFilePath());
    if (!reply.failure.isEmpty()) report(reply.failure);
    readable = reply.failure.isEmpty() && SplitOnChar(reply.text, u'\t').size() >= 2;
  }
  if (!readable) {
    report(QStringLiteral("%1: not a readable theme").arg(request.themeXml));
    return kInstallExitNoInput;
  }

  const QString themesFolder = InstalledThemesFolder(gadgets.first());
  if (!QDir().mkpath(themesFolder)) {
    report(QStringLiteral("%1: cannot be created").arg(themesFolder));
    report(QString::fromLatin1(kInstallFailed));
    return kInstallExitFailed;
  }
  const InstallResult result =
      InstallTheme(themeXml.absolutePath(), themesFolder + request.folderName, started);
  for (const QString& skipped : result.skipped)
    report(QStringLiteral("%1: not copied (a link out of the theme folder, or not a file)").arg(skipped));
  if (!result.detail.isEmpty()) report(result.detail);
  report(InstallMessage(result.outcome));
  return result.outcome == InstallOutcome::Completed ? kInstallExitDone : kInstallExitFailed;
}

}  // namespace kestrine::document

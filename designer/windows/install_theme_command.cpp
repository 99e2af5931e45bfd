/*
 * Runs an install as a chain of steps on the window's live document, where a refusal or failure at
 * one step returns before the next. The questions and the dialog come first, and a new name goes
 * into the document before the save, so that the saved folder carries it. The copy reads that
 * folder and not the document, so the state after the save decides whether the copy may start.
 */
#include "designer/windows/install_theme_command.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMessageBox>

#include "designer/dialogs/install_dialog.h"
#include "designer/model/edit_step.h"
#include "designer/model/theme_installation.h"
#include "designer/model/theme_problems.h"
#include "designer/windows/kestrine_unit.h"

namespace kestrine::document {

namespace {

// One missing key is enough: a manual style with a small picture (count 1) but no large one (count
// 0) gives true.
bool ManualBackgroundWithoutPictures(const ThemeVariables& document) {
  return document.GetVariable(QStringLiteral("style")) == u"manual" &&
         (document.CountVariable(QStringLiteral("background_url_small")) == 0 ||
          document.CountVariable(QStringLiteral("background_url_large")) == 0);
}

void Tell(QWidget* window, const QString& message) { QMessageBox::information(window, QString(), message); }

}  // namespace

void InstallThemeCommand(TKestrine& window, TInstallDialog& dialog) {
  // Taken before the first question and so before the save; whatever the save writes is later than
  // this moment.
  const QDateTime started = QDateTime::currentDateTime();
  ThemeVariables& document = window.Document();
  if (ManualBackgroundWithoutPictures(document) &&
      QMessageBox::question(&window, QString(), QObject::tr(kInstallManualBackgroundQuestion),
                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  if (window.InstalledGadgets().isEmpty()) {
    Tell(&window, QObject::tr(kGadgetNotInstalled));
    return;
  }
  const QString target = dialog.ChooseTarget(window.InstalledGadgets().first(), document.GetVariable(QStringLiteral("name")));
  // The name is applied before the target is looked at, so a rename stays, as one undo step, even
  // if no target was chosen.
  if (!dialog.RenamedTo().isEmpty()) {
    EditStep step(document, QObject::tr("Rename theme"));
    document.SetVariable(QStringLiteral("name"), dialog.RenamedTo());
    document.SetVariableRow(QStringLiteral("name"), dialog.RenamedTo());
  }
  if (target.isEmpty()) return;

  // SaveTheme returns nothing and may turn into a Save as, which changes the theme's path. That is
  // why the folder is read only afterwards and success is judged from the window and the document.
  window.SaveTheme(true);
  // A save that failed (and told why) leaves the document modified: the folder on disk is not the
  // theme being edited, and installing it would pass an old version off as this one.
  const QString themeFolder = window.ThemeFolder();
  if (themeFolder.isEmpty() || !QFileInfo(window.ThemePath()).isFile() || document.Modified()) {
    Tell(&window, QObject::tr(kInstallFailed));
    return;
  }
  // The gadget would miss what the folder lacks: the author decides whether to go on.
  const ThemeProblems problems = SaveProblems(document, themeFolder, window.EngineReader());
  // Any answer but Yes stops only the copy; the save above has already been made.
  if (!problems.empty() &&
      QMessageBox::question(&window, QString(), QObject::tr(kInstallWithProblemsQuestion).arg(ProblemLines(problems)),
                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  const InstallResult result = InstallTheme(themeFolder, target, started);
  // The copy is over by now, so this only reports; the outcome follows in a message of its own.
  if (!result.skipped.isEmpty())
    Tell(&window, QObject::tr("These entries of the theme folder were not copied, as they are links out of it or "
                              "not files:\n%1")
                      .arg(result.skipped.join(u'\n')));
  Tell(&window, InstallMessage(result));
}

}  // namespace kestrine::document

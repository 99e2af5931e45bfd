/*
 * Runs a save as one ordered sequence, with questions, messages and pictures supplied by the
 * callbacks in SaveSteps. The theme's own files reach the target folder before the theme is
 * written; the thumbnail and the problem report follow, as both work from the saved folder. Failed
 * file copies and thumbnails are told without stopping the save, whereas a refused background
 * question or a failed write ends it at once.
 */
#include "designer/editing/save_flow.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

#include "designer/model/theme_document.h"
#include "designer/model/standard_error.h"
#include "designer/model/theme_files.h"
#include "designer/model/theme_problems.h"
#include "designer/render/thumbnail.h"

namespace kestrine::document {

// Only the presence of the keys is counted, not their values, and one missing key of the two is
// enough: a manual theme with just the small background counts as lacking.
bool LacksManualBackground(const ThemeVariables& document) {
  return document.GetVariable(QStringLiteral("style")) == u"manual" &&
         (document.CountVariable(QStringLiteral("background_url_small")) == 0 ||
          document.CountVariable(QStringLiteral("background_url_large")) == 0);
}

namespace {

// Canonical paths resolve links and relative parts, so two spellings of one folder match. The path
// of a missing folder is empty, and the check keeps two missing folders from comparing equal.
bool SameFolder(const QString& a, const QString& b) {
  const QString canonicalA = QFileInfo(a).canonicalFilePath();
  return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

void BringThemeFiles(const ThemeVariables& document, const SaveSteps& steps, const QString& target) {
  // Without a source folder there is nothing to copy, and within the same folder each file would
  // be copied onto itself.
  if (steps.filesFolder.isEmpty() || SameFolder(steps.filesFolder, target)) return;
  const ThemeFilesCopy copy = CopyThemeOwnFiles(document, steps.filesFolder, target, [&](const QString& name) {
    return steps.ask(QObject::tr(kReplaceThemeFileQuestion).arg(name, QDir::toNativeSeparators(target)));
  });
  if (!copy.failed.isEmpty())
    steps.tell(QObject::tr(kThemeFilesNotCopied).arg(QDir::toNativeSeparators(target), copy.failed.join(u'\n')));
}

}  // namespace

SaveOutcome SaveThemeWithChecks(ThemeVariables& document, const QString& path, bool installing, const SaveSteps& steps) {
  SaveOutcome outcome{path, false};
  if (!installing && LacksManualBackground(document) && !steps.ask(QObject::tr(kManualWithoutBackgroundQuestion)))
    return outcome;
  if (outcome.path.isEmpty() && steps.choosePath) outcome.path = steps.choosePath();
  // The progress callback may be unset; this wrapper lets the steps below report without testing
  // for it.
  const auto progress = [&](int step) {
    if (steps.progress) steps.progress(step);
  };
  if (!outcome.path.isEmpty()) {
    BringThemeFiles(document, steps, ThemeFolderOf(outcome.path));
    if (const bf::Status saved = SaveThemeDocument(document, outcome.path, progress); !saved) {
      steps.tell(QObject::tr(kSaveFailed).arg(QDir::toNativeSeparators(outcome.path), ReasonOf(saved)));
      return outcome;
    }
    outcome.written = true;
    // Cleared as soon as the theme is on disk, so a thumbnail that fails below does not leave the
    // document marked as modified.
    document.SetModified(false);
    const QString thumbnail = document.GetVariable(QStringLiteral("thumbnail"));
    if (steps.updateThumbnails && !thumbnail.isEmpty() && steps.gadgetPicture) {
      const QString folder = ThemeFolderOf(outcome.path);
      const bf::Result<QImage> gadget = steps.gadgetPicture(folder);
      if (!gadget.ok())
        steps.tell(ReasonOf(gadget.status()));
      else if (const bf::Status made = MakeThumbnail(folder + thumbnail, gadget.value()); !made)
        steps.tell(ReasonOf(made));
    }
    progress(10);
    if (!installing) {
      const ThemeProblems problems = SaveProblems(document, ThemeFolderOf(outcome.path), steps.reader);
      if (!problems.empty()) steps.tell(QObject::tr(kSavedWithProblems).arg(ProblemLines(problems)));
    }
  }
  // Stands outside the write block, so it does not depend on a path having been chosen.
  if (!installing && document.GetVariable(QStringLiteral("thumbnail")).isEmpty() &&
      steps.ask(QObject::tr(kNoThumbnailQuestion)) && steps.chooseThumbnail)
    steps.chooseThumbnail();
  return outcome;
}

}  // namespace kestrine::document

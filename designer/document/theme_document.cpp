/*
 * Opens, creates and saves theme documents around the variable list. Each of the three paths
 * normalizes the flyout tables and then sorts the variables; opening and creating also apply the
 * defaults first.
 */
#include "designer/document/theme_document.h"

#include <QFileInfo>

#include "designer/document/engine_bridge.h"
#include "designer/document/theme_defaults.h"
#include "designer/document/theme_file_writer.h"
#include "designer/flyout/flyout_tables.h"

namespace kestrine::document {

bool OpenThemeDocument(ThemeVariables& document, const QString& path, const ThemeReader& reader,
                       const Progress& progress, const std::function<void()>& defaultsMissing) {
  document.SetOpening(true);
  LoadThemeVariables(document, path, reader);
  const bool missing = ApplyThemeDefaults(document);
  if (missing && defaultsMissing) defaultsMissing();
  flyout::NormalizeFlyoutTables(document);
  document.SortVariables(progress);
  // Comes after the defaults, tables and sorting, so that what they changed does not make a
  // freshly opened theme count as edited.
  document.SetModified(false);
  document.SetOpening(false);
  return missing;
}

// Both problems are only reported; the reply's text is returned either way. The reader holds its
// own copies of the engine path and the callback, so it may outlive this call.
ThemeReader EngineThemeReader(const QString& designerFolder, std::function<void(const QString& problem)> problem) {
  return [engine = EngineProgram(designerFolder), problem = std::move(problem)](const QString& path) {
    const EngineReply reply = RunEngine({engine, QStringLiteral("SYSTEMTHEME"), {path}});
    if (!reply.started) problem(QStringLiteral("the engine %1 could not be started").arg(engine));
    if (reply.timedOut) problem(QString::fromLatin1(kEngineReadError));
    return reply.text;
  };
}

void NewThemeDocument(ThemeVariables& document, const Progress& progress) {
  document.Clear();
  ApplyThemeDefaults(document);
  flyout::NormalizeFlyoutTables(document);
  document.SortVariables(progress);
  // A new theme starts its own history and counts as unsaved until it is written.
  document.ClearHistory();
  document.SetModified(true);
}

// The document itself is normalized and sorted, not a copy, and stays so even if writing fails.
bool SaveThemeDocument(ThemeVariables& document, const QString& path, QString* error, const Progress& progress) {
  flyout::NormalizeFlyoutTables(document);
  document.SortVariables(progress);
  return WriteThemeFile(document, path, error, [&] {
    if (progress) progress(5);
  });
}

// The folder must end with a slash: "/t/a/" and "/t/a/img/x.png" give "img/x.png", while "/t/a"
// would also match "/t/ab/x.png".
QString RelativeToThemeFolder(const QString& chosen, const QString& themeFolder) {
  if (themeFolder.isEmpty() || !chosen.startsWith(themeFolder, Qt::CaseSensitive)) return {};
  return chosen.mid(themeFolder.size());
}

QString ThemeFolderOf(const QString& themePath) {
  if (themePath.isEmpty()) return {};
  QString folder = QFileInfo(themePath).path();
  // The root folder already ends with a slash and must not get a second one.
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}

}  // namespace kestrine::document

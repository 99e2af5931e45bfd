/*
 * Corrects the letter case of file names stored in a theme by following each path part by part
 * through the folders on disk. MatchFileNamesToFolder walks the document and rewrites just the
 * values whose corrected spelling differs.
 */
#include "designer/model/file_name_case.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "designer/model/key_text.h"
#include "designer/model/value_case.h"

namespace kestrine::document {

namespace {

// The one entry of folder spelt like name but for ASCII letter case; empty when none or several.
QString EntryFoldedLike(const QString& folder, const QString& name) {
  const QString folded = AsciiLowerText(name);
  QString found;
  const QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
  for (const QString& entry : QDir(folder).entryList(filters)) {
    if (AsciiLowerText(entry) != folded) continue;
    // A second match makes the name ambiguous, as with Pic.png beside PIC.png when pic.png is
    // sought.
    if (!found.isEmpty()) return {};
    found = entry;
  }
  return found;
}

}  // namespace

QString FileNameAsSpelt(const QString& themeFolder, const QString& relative) {
  if (themeFolder.isEmpty() || relative.isEmpty() || relative.startsWith(u'/')) return relative;
  const QStringList parts = relative.split(u'/');
  QString folder = themeFolder;
  QStringList spelt;
  for (const QString& part : parts) {
    if (part.isEmpty() || part == u"." || part == u"..") return relative;
    QString name = part;
    // An exact match wins even when other entries differ from it only in case.
    if (!QFileInfo::exists(folder + part)) {
      name = EntryFoldedLike(folder, part);
      if (name.isEmpty()) return relative;
    }
    spelt << name;
    folder += name + u'/';
  }
  return spelt.join(u'/');
}

void MatchFileNamesToFolder(ThemeVariables& document, const QString& themeFolder) {
  if (themeFolder.isEmpty()) return;
  QHash<QString, int> occurrences;
  // A copy, because SetVariableRow changes the document during the loop.
  const std::vector<TThemeVariable> pairs = document.List();
  for (const TThemeVariable& pair : pairs) {
    // Counted before the skip below, so n is the pair's index among all occurrences of its key,
    // whatever their case.
    const int n = occurrences[AsciiLowerText(pair.key)]++;
    if (!IsThemeFileValue(pair.key, pair.value)) continue;
    const QString spelt = FileNameAsSpelt(themeFolder, pair.value);
    if (spelt != pair.value) document.SetVariableRow(pair.key, spelt, n);
  }
}

}  // namespace kestrine::document

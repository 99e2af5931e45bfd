#pragma once
// The files of its folder that a theme names, and bringing them along when the theme is saved
// into another folder.
//
// A theme names its pictures, sounds, icons and thumbnail by paths relative to its folder, and
// the pictures of flyout buttons inside cell values ("%img:ok.png%"). Saved elsewhere without
// them, the theme would lose every one of those in its new place.
#include <QString>
#include <QStringList>

#include <functional>

#include "designer/model/theme_variables.h"

namespace kestrine::document {

// The files a pair names for certain: the value of a key that holds a file name (value_case.h)
// and the pictures of flyout buttons; none for an empty value.
QStringList FilesNamedBy(const TThemeVariable& pair);

// folder (ending in "/") holds relative as a file of its own: the path stays inside it (no
// absolute path, no "..", no link out of it), letter case matched as saving matches it.
bool HoldsThemeFile(const QString& folder, const QString& relative);

// The relative paths of the existing files inside folder (ending in "/") that the document
// names, spelt as on disk, each once, in the order first named. Paths that are absolute, climb
// out with "..", or lead outside the folder through a link are not the theme's own.
QStringList ThemeOwnFiles(const ThemeVariables& document, const QString& folder);

struct ThemeFilesCopy {
  QStringList copied;
  QStringList kept;    // the target folder held a different file of that name, and it stays
  QStringList failed;  // "name: reason"
};

// Copies ThemeOwnFiles of fromFolder into toFolder under the same relative paths. A file that
// is there already with the same bytes is left; a different one is replaced only when replace
// (asked with the relative path) says so. Each file is written whole or not at all.
ThemeFilesCopy CopyThemeOwnFiles(const ThemeVariables& document, const QString& fromFolder, const QString& toFolder,
                                 const std::function<bool(const QString& name)>& replace);

}  // namespace kestrine::document

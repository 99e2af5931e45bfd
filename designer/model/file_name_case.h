#pragma once
// Bringing stored file names to the letter case of the files they name.
//
// A theme may name a file in another letter case than the file has ("pic.png" for "Pic.PNG"), as
// themes written where file names ignore case do. The preview finds such files without regard
// to case, but the gadget opens the path as written; saving therefore writes each name as the
// file in the theme folder is spelt, when exactly one file matches it.
#include <QString>

#include "designer/model/theme_variables.h"

namespace kestrine::document {

// The relative path as the files below themeFolder (ending in "/") spell it: each part matched
// exactly, or else to the one entry of its folder that differs only in ASCII letter case. The
// path as given when a part has no match or more than one, or when it is empty, absolute or
// leaves the folder.
QString FileNameAsSpelt(const QString& themeFolder, const QString& relative);

// Rewrites every value that names a file of the theme folder to FileNameAsSpelt.
void MatchFileNamesToFolder(ThemeVariables& document, const QString& themeFolder);

}  // namespace kestrine::document

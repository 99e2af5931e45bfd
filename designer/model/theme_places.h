#pragma once
// Where an author's themes go. An installation for all users is read-only to them: its Themes
// folder holds the shipped themes, but nothing saved there would work (the thumbnail, the theme
// file, the copied pictures all fail). Authors then get a themes folder of their own.
#include <QString>

namespace kestrine::document {

// A new file can be made in folder (it exists and takes one): probed by making one, the only
// answer that holds for every user, root included, and every file system.
bool CanCreateFileIn(const QString& folder);

// ${XDG_DATA_HOME:-~/.local/share}/brindlefold/themes/, made when it is missing.
QString UserThemesFolder();

// Where Open and Save as start when nothing else is remembered: installedThemes (ending in "/")
// when it takes new files, the user's own themes folder otherwise.
QString AuthorThemesFolder(const QString& installedThemes);

}  // namespace kestrine::document

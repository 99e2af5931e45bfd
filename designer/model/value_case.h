#pragma once
// Which values the document reads back with their letter case.
//
// Values are read back in lower case (ASCII letters) unless the key keeps its case: the free
// texts (ThemeVariables::IsCaseKeptKey) and the values that name a file or a program. The gadget
// opens those paths as written, and on a case-sensitive file system "Pic.PNG" read back as
// "pic.png" names a file that does not exist. A key that holds a colour or a tiled picture keeps
// the case of a picture name only; its colours read in lower case like every colour, so a theme
// of colours saves the same bytes whichever case its colours were typed in.
#include <QString>

namespace kestrine::document {

// The key's values are relative paths of files in the theme folder (pictures, sounds, icons,
// the thumbnail), whatever the value.
bool NamesThemeFile(const QString& key);
// The key holds either a colour or the file name of a tiled picture.
bool HoldsColourOrPicture(const QString& key);
// The key's value may be the path of a program to start on a click.
bool NamesProgram(const QString& key);

// The value names a file of the theme folder (a picture name in a colour field included).
bool IsThemeFileValue(const QString& key, const QString& value);

// The stored value as the document reads it back.
QString ReadBackValue(const QString& key, const QString& value);

}  // namespace kestrine::document

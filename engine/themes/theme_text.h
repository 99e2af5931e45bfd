#pragma once
// The theme reader's text operations. A theme.xml is read as a tolerant tag scanner sees it, not
// as XML: the file has no single root element and values are stored without escaping. Theme
// text is kept as Windows-1252 bytes; every character the scanner looks for is ASCII, so byte
// positions are character positions.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::themes {

// The whole file is held in memory; a theme is a few kilobytes, anything beyond this is not one.
inline constexpr std::size_t kMaxThemeFileBytes = 64u << 20;

// The theme.xml a command means: below the installed themes folder ("../Themes/" from the
// engine's folder) for a theme folder name, or the argument itself for a path. Empty when a folder
// name is not a plain name (empty, ".", "..", or with a "/").
std::string ThemeFilePath(std::string_view nameOrPath, bool isPath);
// The installed themes folder, with a trailing "/".
std::string InstalledThemesFolder();

// The file's lines joined without line ends; empty when the file is missing or unreadable.
std::string LoadThemeText(std::string_view nameOrPath, bool isPath);
// The bytes with every CR and LF removed (lines joined, TAB indentation kept).
std::string JoinLines(std::string_view bytes);

// Replaces only the first "&", then the first "<", the first ">" and the first double quote.
// A value whose escaped form still holds a "<" therefore had two: the reader takes that as a
// container element.
std::string XmlEscape(std::string_view text);

// The escaped content of the first element "<tag>" (a tag beginning with "<" is used as given),
// up to its first closing tag, or the whole rest from the opening tag when it is never closed.
std::string ReadTag(std::string_view tag, std::string_view text);

// Names of every tag beginning with prefix ("<" put in front when missing), in text order; a
// repeated tag is listed once per occurrence.
std::vector<std::string> ListTagNames(std::string_view prefix, std::string_view text);

}  // namespace ostrel::themes

#pragma once
// Whether a file is a theme at all. The engine reads anything: an HTML page gives it a stray
// variable or two, a note none, and the defaults would fill in the rest, so that a picture or a
// save of "the theme" would pass the file off as one. Every way of opening a theme asks this
// first.
#include <QString>

#include "designer/model/theme_file_reader.h"
#include "platform/base/status.h"

namespace kestrine::document {

// Said of a file that is none (%1 the file).
inline constexpr char kNotATheme[] =
    "%1: not a theme (no theme declaration, no <general> element and no theme key in it)";
// Said of UTF-16 text, whose declaration and keys the engine's single-byte reading cannot see.
inline constexpr char kUtf16NotATheme[] = "%1: not a theme (it is UTF-16 text)";

// A file is a theme when it holds the theme declaration (<?xml ... type="brindlefold theme"?>)
// or a <general> element, or when what the engine read from it (reply) holds at least one key
// of the default theme or of an object (additional_..., flyout..., background_...); letter case
// does not count. Otherwise kRefused with kUtf16NotATheme for UTF-16 text, else kNotATheme. A
// file that cannot be read is not one.
bf::Status RecognizeTheme(const QString& path, const ThemeReply& reply);

}  // namespace kestrine::document

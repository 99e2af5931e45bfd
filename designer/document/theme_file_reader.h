#pragma once
// Reading theme.xml. The designer has no reader of its own: the engine's SYSTEMTHEME reads the
// file exactly as the gadget does and replies key, TAB, value, TAB, ...
#include <QString>
#include <QStringList>

#include <functional>

#include "designer/document/theme_variables.h"

namespace kestrine::document {

// The fields of text, each ended by separator; a trailing piece without separator is dropped.
QStringList SplitOnChar(const QString& text, QChar separator);

// Runs SYSTEMTHEME with the theme file's path as its operand and returns the reply.
using ThemeReader = std::function<QString(const QString& themePath)>;

// Replaces the document with the variables of the file at path. Nothing happens when there is
// no file there (false). The condition operators come back from the reader as entities and are
// turned into "<" and ">" again; nothing else is converted back.
bool LoadThemeVariables(ThemeVariables& document, const QString& path, const ThemeReader& reader);

}  // namespace kestrine::document

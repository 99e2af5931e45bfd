#pragma once
// Writing theme.xml: the rows in their current order as nested elements, one per line.
//
// The file has no single root and is not escaped: keys and values are written as the rows hold
// them, values with "<" or ">" included, because the gadget's reader finds variables by their
// tags. Lines end with CR LF, indentation is TABs, the text is in Windows-1252.
#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

#include "designer/model/theme_variables.h"
#include "platform/base/status.h"

namespace kestrine::document {

inline constexpr char kThemeDeclaration[] = R"(<?xml version="1.0" type="brindlefold theme"?>)";

// The file's text for the given rows, as lines without line ends.
std::vector<QString> ThemeFileLines(const std::vector<TThemeVariable>& rows);

// The file's bytes: the lines in Windows-1252, each ended by CR LF.
QByteArray ThemeFileBytes(const std::vector<TThemeVariable>& rows);

// Writes the document's rows to path, replacing the file as a whole. beforeWriting runs once,
// before the text is made (a step of the save's progress). Fails with the system's reason when
// the file could not be written.
bf::Status WriteThemeFile(const ThemeVariables& document, const QString& path,
                          const std::function<void()>& beforeWriting = {});

}  // namespace kestrine::document

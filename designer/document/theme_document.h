#pragma once
// The document halves of the designer's file commands, shared by the window and the headless
// re-save so both bring a theme into the same form.
#include <QString>

#include <functional>

#include "designer/document/theme_file_reader.h"
#include "designer/document/theme_variables.h"

namespace kestrine::document {

inline constexpr char kMandatoryFieldsMissing[] = "Mandatory fields missing, some values set to default";

using Progress = std::function<void(int)>;

// Opening: the file's variables through the reader, the missing defaults added, the whole
// sorted. The opening flag is held meanwhile and both flags are clear afterwards. True when
// defaults had to be added; defaultsMissing then runs before the sort (the window tells the
// author at that point).
bool OpenThemeDocument(ThemeVariables& document, const QString& path, const ThemeReader& reader,
                       const Progress& progress = {}, const std::function<void()>& defaultsMissing = {});

// SYSTEMTHEME of the engine in designerFolder, run without an event loop. problem receives each
// fault met on the way (the engine not started, the engine stuck); the reply is used regardless.
ThemeReader EngineThemeReader(const QString& designerFolder, std::function<void(const QString& problem)> problem);

// A new theme: empty, then the defaults, sorted.
void NewThemeDocument(ThemeVariables& document, const Progress& progress = {});

// Saving: sorted, then written. False with error set when the file could not be written.
bool SaveThemeDocument(ThemeVariables& document, const QString& path, QString* error = nullptr,
                       const Progress& progress = {});

// The path of a file chosen inside the theme folder relative to that folder (case-sensitive
// prefix), or empty when it lies outside. themeFolder ends with "/".
QString RelativeToThemeFolder(const QString& chosen, const QString& themeFolder);

// The folder part of a theme file path, with its trailing "/"; empty for an empty path.
QString ThemeFolderOf(const QString& themePath);

}  // namespace kestrine::document

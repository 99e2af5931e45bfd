#pragma once
// The whole theme check, behind "Check theme" and kestrine --check: the model's checks (missing
// files, values a save would change, conditions on unknown values) and the drawn ones: extra
// items that lie outside the gadget in either mode, and fonts this computer lacks (a note only:
// the gadget may run where they are installed).
#include <QString>

#include "designer/model/theme_file_reader.h"
#include "designer/model/theme_problems.h"
#include "designer/render/preview_renderer.h"
#include "platform/base/status.h"

namespace kestrine::canvas {

// Extra texts and pictures drawn partly or wholly outside the gadget, docked and undocked, with
// two sample mailboxes; a mode whose gadget cannot be drawn is named with the reason.
document::ThemeProblems ItemsOutsideTheGadget(const document::ThemeVariables& variables, const QString& themeFolder,
                                              const QString& designerFolder, const EngineRunner& runEngine = {});

// One note per font family the theme names that is not installed here.
document::ThemeProblems FontsNotInstalled(const document::ThemeVariables& variables);

struct CheckPlaces {
  QString themeFolder;     // where the theme's files lie (ending in "/"); empty for a theme never saved
  QString designerFolder;  // the designer's folder, with its engine (ending in "/")
  document::ThemeReader reader;  // reads a trial file back as the engine does
  EngineRunner runEngine;        // builds generated backgrounds; unset: without an event loop
};

// Every problem, in this order: missing files, values, conditions, items, fonts. Fails only when
// the reader could not be asked.
bf::Result<document::ThemeProblems> CheckTheme(const document::ThemeVariables& variables, const CheckPlaces& places);

}  // namespace kestrine::canvas

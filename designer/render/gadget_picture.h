#pragma once
// The picture of the gadget itself: the last render's gadget area, GadgetWidth x GadgetHeight,
// without the rest of the canvas around it. The thumbnail a save writes and the headless render
// are both made from it, so a theme's thumbnail is the same from the window and without one.
#include <QImage>
#include <QString>

#include "designer/render/preview_renderer.h"
#include "platform/base/status.h"

namespace kestrine::document {
class ThemeVariables;
}

namespace kestrine::canvas {

// Opaque; the whole last render when no gadget was drawn (no mailbox, no background).
QImage GadgetPicture(const PreviewState& state);

// Which gadget is drawn: the mode and the number of sample mailboxes.
struct GadgetView {
  GadgetMode mode = GadgetMode::Docked;
  int mailboxes = 2;
  const std::vector<document::RealMailbox>* mail = nullptr;  // the author's own mail; null: sample mail
};

// Sets renderer up for view and draws the theme as the gadget shows it (below); the failure says
// why the background could not be loaded or built.
bf::Status RenderAsTheGadget(PreviewRenderer& renderer, const document::ThemeVariables& variables, const GadgetView& view,
                             const QString& themeFolder, const QString& designerFolder, EngineRunner runEngine = {});

// The theme as the gadget shows it, with its pictures from themeFolder (ending in "/"): every
// item drawn, fixed sample counts, no grid and no outline, whatever the window shows around its
// preview. The failure says why the background could not be loaded or built.
bf::Result<QImage> DrawGadget(const document::ThemeVariables& variables, const GadgetView& view,
                              const QString& themeFolder, const QString& designerFolder, EngineRunner runEngine = {});

}  // namespace kestrine::canvas

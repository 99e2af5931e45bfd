/*
 * Renders a theme without a window and cuts the gadget out of the finished canvas. DrawGadget
 * builds a throwaway item list and renderer, RenderAsTheGadget writes the view into the renderer's
 * state and environment and then renders, and GadgetPicture crops what that render left in
 * PreviewCache. The state must be filled in before RenderPreview runs, and the crop is only
 * meaningful after it has succeeded.
 */
#include "designer/render/gadget_picture.h"

#include "designer/model/theme_variables.h"
#include "designer/render/item_list.h"
#include "designer/render/theme_snapshot.h"

namespace kestrine::canvas {

QImage GadgetPicture(const PreviewState& state) {
  const QImage& frame = state.PreviewCache;
  // Both sizes must be positive for a crop; with either at zero or below, the full frame is used.
  const QImage area = state.GadgetWidth <= 0 || state.GadgetHeight <= 0
                          ? frame
                          : frame.copy(0, 0, state.GadgetWidth, state.GadgetHeight);
  return area.convertToFormat(QImage::Format_RGB32);  // the canvas is opaque
}

bf::Status RenderAsTheGadget(PreviewRenderer& renderer, const document::ThemeVariables& variables, const GadgetView& view,
                             const QString& themeFolder, const QString& designerFolder, EngineRunner runEngine) {
  PreviewState& state = renderer.State();
  state.PreviewMode = view.mode;
  state.PreviewMailboxCount = view.mailboxes;
  state.Samples = SampleCounts::Fixed(view.mailboxes);
  state.Mail = view.mail;
  PreviewEnvironment& environment = renderer.Environment();
  environment.themeFolder = themeFolder;
  environment.designerFolder = designerFolder;
  environment.runEngine = std::move(runEngine);
  return renderer.RenderPreview(true, ThemeSnapshot(variables));
}

bf::Result<QImage> DrawGadget(const document::ThemeVariables& variables, const GadgetView& view,
                              const QString& themeFolder, const QString& designerFolder, EngineRunner runEngine) {
  // A fresh list starts with the periodic redraw running and no entries, so nothing switched off
  // elsewhere carries over.
  ItemList items;
  PreviewRenderer renderer(items);
  bf::Status drawn = RenderAsTheGadget(renderer, variables, view, themeFolder, designerFolder, std::move(runEngine));
  if (!drawn) return drawn;
  return GadgetPicture(renderer.State());
}

}  // namespace kestrine::canvas

#include "designer/render/gadget_picture.h"

namespace kestrine::canvas {

QImage GadgetPicture(const PreviewState& state) {
  const QImage& frame = state.PreviewCache;
  const QImage area = state.GadgetWidth <= 0 || state.GadgetHeight <= 0
                          ? frame
                          : frame.copy(0, 0, state.GadgetWidth, state.GadgetHeight);
  return area.convertToFormat(QImage::Format_RGB32);  // the canvas is opaque
}

}  // namespace kestrine::canvas

/*
 * Paints the stored picture at the top left, unscaled, on a button-face background.
 */
#include "designer/canvas/preview_canvas.h"

#include <QPainter>

#include "designer/canvas/preview_renderer.h"

namespace kestrine::canvas {

TPreviewCanvas::TPreviewCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image1"));
  setMinimumSize(320, 320);
  // Qt no longer clears the widget before painting, so paintEvent has to fill the whole rectangle
  // before it draws the picture.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

void TPreviewCanvas::ShowImage(QImage image) {
  m_image = std::move(image);
  update();
}

void TPreviewCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgb(kButtonFace));
  painter.drawImage(0, 0, m_image);
}

}  // namespace kestrine::canvas

#include "designer/windows/preview_canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

#include "designer/render/preview_renderer.h"

namespace kestrine::canvas {
namespace {

constexpr int kMinimumSide = 320;

}  // namespace

TPreviewCanvas::TPreviewCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Image1"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  UpdateMinimumSize();
}

void TPreviewCanvas::ShowImage(QImage image) {
  m_image = std::move(image);
  update();
}

void TPreviewCanvas::SetZoom(int zoom) {
  if (zoom < 1 || zoom == m_zoom) return;
  m_zoom = zoom;
  UpdateMinimumSize();
  update();
}

QSize TPreviewCanvas::SurfaceSize() const { return QSize(std::max(width() / m_zoom, 1), std::max(height() / m_zoom, 1)); }

void TPreviewCanvas::SetContentSize(QSize gadgetPixels) {
  if (gadgetPixels == m_content) return;
  m_content = gadgetPixels;
  UpdateMinimumSize();
}

void TPreviewCanvas::UpdateMinimumSize() {
  setMinimumSize(std::max(kMinimumSide, m_content.width() * m_zoom), std::max(kMinimumSide, m_content.height() * m_zoom));
}

QPoint TPreviewCanvas::ToGadget(QPointF position) const {
  return {static_cast<int>(std::floor(position.x() / m_zoom)), static_cast<int>(std::floor(position.y() / m_zoom))};
}

void TPreviewCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgb(kButtonFace));
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.scale(m_zoom, m_zoom);
  painter.drawImage(0, 0, m_image);
}

void TPreviewCanvas::mousePressEvent(QMouseEvent* event) {
  setFocus(Qt::MouseFocusReason);
  emit mousePressed(event->button(), event->modifiers(), ToGadget(event->position()));
}

void TPreviewCanvas::mouseMoveEvent(QMouseEvent* event) { emit mouseMoved(event->modifiers(), ToGadget(event->position())); }

void TPreviewCanvas::mouseReleaseEvent(QMouseEvent* event) {
  emit mouseReleased(event->button(), event->modifiers(), ToGadget(event->position()));
}

void TPreviewCanvas::wheelEvent(QWheelEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier) || event->angleDelta().y() == 0) {
    event->ignore();  // the scroll area scrolls
    return;
  }
  emit zoomStepped(event->angleDelta().y() > 0 ? 1 : -1);
  event->accept();
}

void TPreviewCanvas::keyPressEvent(QKeyEvent* event) {
  const bool large = event->modifiers() & Qt::ShiftModifier;
  switch (event->key()) {
    case Qt::Key_Left: emit arrowPressed(-1, 0, large); break;
    case Qt::Key_Right: emit arrowPressed(1, 0, large); break;
    case Qt::Key_Up: emit arrowPressed(0, -1, large); break;
    case Qt::Key_Down: emit arrowPressed(0, 1, large); break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

}  // namespace kestrine::canvas

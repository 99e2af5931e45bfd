/*
 * Shows the gadget image enlarged by a whole-number zoom, with selection frames and a selection
 * band painted over it. Mouse, key, wheel and drop input leaves as signals, with positions turned
 * into gadget pixels, so receivers need not know the zoom. Image, zoom, content size and selection
 * are pushed in through setters, which repaint or resize the widget as needed.
 */
#include "designer/windows/preview_canvas.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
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
  // Qt no longer clears the background for this widget, so paintEvent must fill the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without tracking, moves would arrive only while a button is held.
  setMouseTracking(true);
  setAcceptDrops(true);
  setFocusPolicy(Qt::ClickFocus);
  UpdateMinimumSize();
}

void TPreviewCanvas::ShowImage(QImage image) {
  m_image = std::move(image);
  update();
}

void TPreviewCanvas::SetZoom(int zoom) {
  // The zoom is a divisor in SurfaceSize and ToGadget, so values below 1 are refused.
  if (zoom < 1 || zoom == m_zoom) return;
  m_zoom = zoom;
  UpdateMinimumSize();
  update();
}

// Whole gadget pixels that fit: a width of 1000 at zoom 3 gives 333. The lower bound of 1 keeps
// the size from being empty.
QSize TPreviewCanvas::SurfaceSize() const { return QSize(std::max(width() / m_zoom, 1), std::max(height() / m_zoom, 1)); }

void TPreviewCanvas::SetContentSize(QSize gadgetPixels) {
  if (gadgetPixels == m_content) return;
  m_content = gadgetPixels;
  UpdateMinimumSize();
}

void TPreviewCanvas::UpdateMinimumSize() {
  // Content 200 wide needs 400 at zoom 2, but at zoom 1 the minimum side of 320 applies.
  setMinimumSize(std::max(kMinimumSide, m_content.width() * m_zoom), std::max(kMinimumSide, m_content.height() * m_zoom));
}

QPoint TPreviewCanvas::ToGadget(QPointF position) const {
  // Rounds down rather than toward zero, so that points left of or above the widget stay outside:
  // -1 at zoom 2 is -0.5 and becomes -1, where a bare cast would give 0.
  return {static_cast<int>(std::floor(position.x() / m_zoom)), static_cast<int>(std::floor(position.y() / m_zoom))};
}

QRect TPreviewCanvas::ToWidget(const QRect& gadget) const {
  return QRect(gadget.x() * m_zoom, gadget.y() * m_zoom, gadget.width() * m_zoom, gadget.height() * m_zoom);
}

void TPreviewCanvas::ShowSelection(std::vector<QRect> frames, std::optional<QRect> band) {
  // An unchanged selection causes no repaint, so this can be called freely.
  if (frames == m_frames && band == m_band) return;
  m_frames = std::move(frames);
  m_band = band;
  update();
}

void TPreviewCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.scale(m_zoom, m_zoom);
  painter.drawImage(0, 0, m_image);
  // The scale is undone before the selection is painted, which keeps its lines one pixel wide at
  // any zoom.
  painter.restore();
  PaintSelection(painter);
}

void TPreviewCanvas::PaintSelection(QPainter& painter) const {
  const QColor outer = palette().color(QPalette::Active, QPalette::Highlight);
  const QColor inner = palette().color(QPalette::Active, QPalette::HighlightedText);
  painter.setBrush(Qt::NoBrush);
  for (const QRect& frame : m_frames) {
    // Two lines, the highlight outside and its text colour inside, so that the frame shows on
    // a dark gadget and a light one alike. It lies just outside the object's pixels.
    // The object's pixels run from left * zoom to right * zoom - 1 (right is one past them).
    const QPoint topLeft(frame.left() * m_zoom, frame.top() * m_zoom);
    const QPoint bottomRight(frame.right() * m_zoom, frame.bottom() * m_zoom);
    const QRect inside(topLeft - QPoint(1, 1), bottomRight);  // drawn from left() to left() + width()
    painter.setPen(QPen(inner, 0));
    // drawRect with a thin pen also covers the pixel at left + width. For left 10 and right 14 at
    // zoom 2 the object fills 20 to 27; the inner lines fall on 19 and 28, the outer ones on 18
    // and 29.
    painter.drawRect(QRect(inside.topLeft(), QSize(bottomRight.x() - inside.x(), bottomRight.y() - inside.y())));
    painter.setPen(QPen(outer, 0));
    painter.drawRect(QRect(inside.topLeft() - QPoint(1, 1),
                           QSize(bottomRight.x() - inside.x() + 2, bottomRight.y() - inside.y() + 2)));
  }
  if (m_band) {
    QColor fill = outer;
    fill.setAlpha(48);
    const QRect band = ToWidget(*m_band);
    painter.fillRect(band, fill);
    painter.setPen(QPen(outer, 0, Qt::DashLine));
    painter.drawRect(band);
  }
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
  // One event is one step, however large its delta; only the direction counts.
  emit zoomStepped(event->angleDelta().y() > 0 ? 1 : -1);
  event->accept();
}

void TPreviewCanvas::keyPressEvent(QKeyEvent* event) {
  const bool large = event->modifiers() & Qt::ShiftModifier;
  // F10 opens the menu with Shift alone, while the Menu key does so with any modifiers.
  if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
    emit menuKeyPressed();
    event->accept();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Escape: emit escapePressed(); break;
    case Qt::Key_Left: emit arrowPressed(-1, 0, large); break;
    case Qt::Key_Right: emit arrowPressed(1, 0, large); break;
    case Qt::Key_Up: emit arrowPressed(0, -1, large); break;
    case Qt::Key_Down: emit arrowPressed(0, 1, large); break;
    // Returns before accept(), so that the base class decides whether the key travels on to the
    // parent.
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

}  // namespace kestrine::canvas

namespace kestrine::canvas {

// Goes by the local file's name alone, so "A.PNG" passes and a web address does not. BringIn tests
// the file itself later.
QStringList DroppedPngFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile() && url.toLocalFile().endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
      files << url.toLocalFile();
  return files;
}

void TPreviewCanvas::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppedPngFiles(event->mimeData()).isEmpty()) return event->ignore();
  event->acceptProposedAction();
}

void TPreviewCanvas::dragMoveEvent(QDragMoveEvent* event) {
  // Moves are answered by the same test as entering, so the drag stays accepted or refused
  // throughout.
  if (DroppedPngFiles(event->mimeData()).isEmpty()) return event->ignore();
  event->acceptProposedAction();
}

void TPreviewCanvas::dropEvent(QDropEvent* event) {
  const QStringList files = DroppedPngFiles(event->mimeData());
  if (files.isEmpty()) return event->ignore();
  event->acceptProposedAction();
  emit picturesDropped(files, ToGadget(event->position()));
}

}  // namespace kestrine::canvas

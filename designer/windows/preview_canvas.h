#pragma once
// Image1: the widget that shows the preview, magnified by the zoom (whole pixels, nearest
// neighbour, so they stay crisp). It paints the picture it is given and hands its mouse, wheel
// and arrow-key input on in gadget pixels; the editing lives elsewhere.
#include <QImage>
#include <QWidget>

#include <functional>

class QMouseEvent;

namespace kestrine::canvas {

inline constexpr int kZoomLevels[] = {1, 2, 4, 8};

class TPreviewCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit TPreviewCanvas(QWidget* parent = nullptr);
  void ShowImage(QImage image);
  const QImage& Shown() const { return m_image; }

  int Zoom() const { return m_zoom; }
  void SetZoom(int zoom);
  // The area the preview may draw on, in gadget pixels.
  QSize SurfaceSize() const;
  // At least this many gadget pixels stay reachable (scrolled to when the view is smaller).
  void SetContentSize(QSize gadgetPixels);
  // A widget position in gadget pixels.
  QPoint ToGadget(QPointF position) const;

 signals:
  void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint gadget);
  void mouseMoved(Qt::KeyboardModifiers modifiers, QPoint gadget);
  void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint gadget);
  void zoomStepped(int steps);  // Ctrl+wheel: positive in, negative out
  void arrowPressed(int dx, int dy, bool largeStep);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void UpdateMinimumSize();

  QImage m_image;
  int m_zoom = 1;
  QSize m_content;
};

}  // namespace kestrine::canvas

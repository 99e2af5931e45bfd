#pragma once
// Image1: the widget that shows the preview, magnified by the zoom (whole pixels, nearest
// neighbour, so they stay crisp). It paints the picture it is given and hands its mouse, wheel
// and key input on in gadget pixels; the editing lives elsewhere.
//
// The selection frames and the rubber band are painted over the picture at screen resolution,
// in the palette's highlight colours: they belong to the window alone, never to a picture of
// the theme, and stay one screen pixel wide at every zoom.
#include <QColor>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QMouseEvent;

namespace kestrine::canvas {

inline constexpr int kZoomLevels[] = {1, 2, 4, 8};

// The local files of a drag whose names end in ".png" (letter case ignored), in order.
QStringList DroppedPngFiles(const QMimeData* data);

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
  // A widget position in gadget pixels, and a gadget rectangle on the widget.
  QPoint ToGadget(QPointF position) const;
  QRect ToWidget(const QRect& gadget) const;
  // The frames of the selected objects and the rubber band, in gadget pixels (edges included,
  // as the hit test counts them).
  void ShowSelection(std::vector<QRect> frames, std::optional<QRect> band);


 signals:
  void mousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint gadget);
  void mouseMoved(Qt::KeyboardModifiers modifiers, QPoint gadget);
  void mouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint gadget);
  void zoomStepped(int steps);  // Ctrl+wheel: positive in, negative out
  void arrowPressed(int dx, int dy, bool largeStep);
  void escapePressed();
  // The Menu key or Shift+F10: the object menu at the selection.
  void menuKeyPressed();
  // PNG files dropped on the preview (local paths), at a place in gadget pixels.
  void picturesDropped(const QStringList& files, QPoint gadget);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Only PNG files are taken here; anything else goes on to the window (a theme to open).
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void UpdateMinimumSize();

  void PaintSelection(QPainter& painter) const;

  QImage m_image;
  std::vector<QRect> m_frames;
  std::optional<QRect> m_band;
  int m_zoom = 1;
  QSize m_content;
};

}  // namespace kestrine::canvas

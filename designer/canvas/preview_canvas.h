#pragma once
// Image1: the widget that shows the preview. It only paints the picture it is given; the mouse
// editing of the canvas hooks its events from outside.
#include <QImage>
#include <QWidget>

namespace kestrine::canvas {

class TPreviewCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit TPreviewCanvas(QWidget* parent = nullptr);
  void ShowImage(QImage image);
  const QImage& Shown() const { return m_image; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage m_image;
};

}  // namespace kestrine::canvas

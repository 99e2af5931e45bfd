#pragma once
// PNG files dropped on the preview: each becomes a picture item where it was dropped, its file
// copied into the theme's folder first (a file already inside the folder is named as it lies).
// A different file of the same name in the folder is replaced, kept beside or the drop stopped,
// as the author says; the items are one undo step and become the selection.
#include <QObject>
#include <QPoint>
#include <QStringList>

namespace kestrine::document {
class TKestrine;
}

namespace kestrine::canvas {

class PreviewPane;

class PictureDrops : public QObject {
  Q_OBJECT

 public:
  // Listens to the pane's canvas.
  PictureDrops(document::TKestrine& window, PreviewPane& pane);

  void Drop(const QStringList& files, QPoint gadget);

 private:
  // The names the files go by in the theme folder, copied there as needed; the files not taken
  // are named in problems. Stops at a file whose copy the author cancelled.
  QStringList BringIn(const QStringList& files, const QString& folder, QStringList& problems);

  document::TKestrine& m_window;
  PreviewPane& m_pane;
};

}  // namespace kestrine::canvas

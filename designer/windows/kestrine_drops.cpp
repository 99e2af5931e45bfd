// Themes dropped on the main window: a theme.xml (any .xml file, as Open takes) or a theme's
// folder opens as Open would open it, asking first what to do with unsaved changes. Pictures
// dropped on the preview are the canvas's (picture_drops.cpp).
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include "designer/windows/kestrine_unit.h"

namespace kestrine::document {

QString DroppedThemeFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QFileInfo dropped(url.toLocalFile());
    if (dropped.isDir()) {
      const QFileInfo theme(QDir(dropped.absoluteFilePath()).filePath(QStringLiteral("theme.xml")));
      return theme.isFile() ? theme.absoluteFilePath() : QString();
    }
    return dropped.isFile() && dropped.suffix().compare(QStringLiteral("xml"), Qt::CaseInsensitive) == 0
               ? dropped.absoluteFilePath()
               : QString();
  }
  return {};
}

void TKestrine::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppedThemeFile(event->mimeData()).isEmpty()) return event->ignore();
  event->acceptProposedAction();
}

void TKestrine::dragMoveEvent(QDragMoveEvent* event) {
  if (DroppedThemeFile(event->mimeData()).isEmpty()) return event->ignore();
  event->acceptProposedAction();
}

void TKestrine::dropEvent(QDropEvent* event) {
  const QString theme = DroppedThemeFile(event->mimeData());
  if (theme.isEmpty()) return event->ignore();
  event->acceptProposedAction();
  // The program the theme was dragged from waits until the drop returns: the questions and the
  // reading come after.
  QTimer::singleShot(0, this, [this, theme] {
    if (SettleUnsavedChanges()) OpenThemeFile(theme);
  });
}

}  // namespace kestrine::document

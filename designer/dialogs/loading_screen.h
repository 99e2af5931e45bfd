#pragma once
// The progress window shown while a theme is opened or saved.
#include <QDialog>

class QProgressBar;

namespace kestrine::document {

class TLoadingScreen : public QDialog {
  Q_OBJECT

 public:
  explicit TLoadingScreen(QWidget* parent = nullptr);

  // Shows the window centred on the main window with the bar at position.
  void ShowCentred(QWidget* mainWindow, int position = 0);
  // Moves the bar (0 to 10) and repaints at once: the caller keeps the event loop busy.
  void SetProgress(int position);
  int Progress() const;

 private:
  QProgressBar* m_bar;
};

}  // namespace kestrine::document

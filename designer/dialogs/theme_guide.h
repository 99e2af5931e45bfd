#pragma once
// The theme guide (Help > Theme guide, F1): the author's guide that ships with the designer,
// shown in a window of its own beside the main window. Links to the other guides shipped with
// it open in the same window; links to the web open in the desktop's browser.
#include <QDialog>

class QTextBrowser;

namespace kestrine::document {

class TThemeGuide : public QDialog {
  Q_OBJECT

 public:
  explicit TThemeGuide(QWidget* parent = nullptr);

  // Shows the guide file (Markdown); false when it cannot be read, with nothing shown.
  bool ShowGuide(const QString& guideFile);
  QTextBrowser* Browser() const { return m_browser; }

 private:
  QTextBrowser* m_browser;
};

}  // namespace kestrine::document

#include "designer/dialogs/loading_screen.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kestrine::document {

TLoadingScreen::TLoadingScreen(QWidget* parent) : QDialog(parent), m_bar(new QProgressBar(this)) {
  setObjectName(QStringLiteral("TLoadingScreen"));
  setWindowTitle(tr("Operation in Progress"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Please wait..."), this));
  m_bar->setObjectName(QStringLiteral("ProgressBar1"));
  m_bar->setRange(0, 10);
  m_bar->setMinimumWidth(260);
  layout->addWidget(m_bar);
}

void TLoadingScreen::ShowCentred(QWidget* mainWindow, int position) {
  SetProgress(position);
  show();
  if (mainWindow)
    move(mainWindow->x() + mainWindow->width() / 2 - width() / 2,
         mainWindow->y() + mainWindow->height() / 2 - height() / 2);
  repaint();
}

void TLoadingScreen::SetProgress(int position) {
  m_bar->setValue(position);
  if (isVisible()) repaint();
}

int TLoadingScreen::Progress() const { return m_bar->value(); }

}  // namespace kestrine::document

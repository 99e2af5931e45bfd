/*
 * Shows a Markdown guide in a modeless dialog built around one text browser, which the constructor
 * sets up once and each ShowGuide call refills.
 */
#include "designer/dialogs/theme_guide.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace kestrine::document {

TThemeGuide::TThemeGuide(QWidget* parent) : QDialog(parent), m_browser(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("ThemeGuide"));
  setWindowTitle(tr("Theme guide"));
  // A window to keep open beside the designer while working, not a question to answer.
  setModal(false);
  setWindowFlag(Qt::WindowMinMaxButtonsHint);
  m_browser->setObjectName(QStringLiteral("GuideText"));
  m_browser->setOpenExternalLinks(true);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_browser, 1);
  layout->addWidget(buttons);
  resize(760, 640);
}

bool TThemeGuide::ShowGuide(const QString& guideFile) {
  const QFileInfo file(guideFile);
  if (!file.isFile() || !file.isReadable()) return false;
  // The path is made absolute so that the URL does not depend on the working directory; the named
  // resource type has the text parsed as Markdown whatever the file's suffix.
  m_browser->setSource(QUrl::fromLocalFile(file.absoluteFilePath()), QTextDocument::MarkdownResource);
  show();
  // show() alone would leave a guide that is already open behind other windows.
  raise();
  activateWindow();
  return true;
}

}  // namespace kestrine::document

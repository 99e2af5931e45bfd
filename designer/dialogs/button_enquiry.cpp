/*
 * Asks for one text, a button's caption or a picture name, in a small modal dialog. The line edit
 * holds the only state: load fills it, the picture source may replace its text, and values reads
 * it back when the dialog is accepted.
 */
#include "designer/dialogs/button_enquiry.h"
#include "designer/dialogs/dialog_buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kestrine::flyout {

// The window hints give a title bar without a close button, so the dialog is left through its
// buttons or Esc.
TButtonEnquiry::TButtonEnquiry(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("ButtonEnquiry"));
  setWindowTitle(tr("Button"));
  setFixedSize(382, 77);
  m_caption = new QLineEdit(this);
  m_caption->setObjectName(QStringLiteral("Edit1"));
  auto* pick = new QPushButton(QStringLiteral("..."), this);
  pick->setObjectName(QStringLiteral("Button2"));
  pick->setFixedWidth(28);
  auto* ok = new QPushButton(tr("Ok"), this);
  ok->setObjectName(QStringLiteral("Button1"));
  ok->setDefault(true);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(new QLabel(tr("Button Caption"), this));
  layout->addWidget(m_caption, 1);
  layout->addWidget(pick);
  layout->addWidget(ok);
  connect(pick, &QPushButton::clicked, this, &TButtonEnquiry::Button2Click);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  AddCancelButton(this, ok);
  m_caption->setToolTip(tr("The button's caption, or a picture inside the theme folder"));
  pick->setToolTip(tr("Choose a picture for the button"));
}

void TButtonEnquiry::load(const QString& caption) { m_caption->setText(caption); }

QString TButtonEnquiry::values() const { return m_caption->text(); }

// Loading first overwrites whatever text an earlier, cancelled showing left in the box.
QString TButtonEnquiry::AskButtonCaption(const QString& caption) {
  load(caption);
  // Cancelled, the caption asked about stays as it was.
  return exec() == QDialog::Accepted ? values() : caption;
}

// Does nothing without a picture source; an empty answer keeps the text already typed.
void TButtonEnquiry::Button2Click() {
  if (!m_pickPicture) return;
  const QString picked = m_pickPicture();
  if (!picked.isEmpty()) m_caption->setText(picked);
}

}  // namespace kestrine::flyout

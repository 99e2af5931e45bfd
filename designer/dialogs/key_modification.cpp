#include "designer/dialogs/key_modification.h"

namespace kestrine::document {

TKeyModification::TKeyModification(QWidget* parent) : QDialog(parent) {
  m_ui.setupUi(this);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  connect(m_ui.Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(m_ui.Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TKeyModification::load(const TThemeVariable& pair) {
  m_ui.ComboBox1->setEditText(pair.key);
  m_ui.ComboBox2->setEditText(pair.value);
}

TThemeVariable TKeyModification::values() const {
  return {m_ui.ComboBox1->currentText(), m_ui.ComboBox2->currentText()};
}

bool TKeyModification::EditKey(TThemeVariable& pair) {
  load(pair);
  if (QWidget* owner = parentWidget()) move(owner->geometry().center() - rect().center());
  m_ui.ComboBox1->setFocus();
  if (exec() != QDialog::Accepted) return false;
  pair = values();
  return true;
}

}  // namespace kestrine::document

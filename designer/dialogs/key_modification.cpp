#include "designer/dialogs/key_modification.h"

#include "designer/dialogs/dialog_buttons.h"

namespace kestrine::document {

TKeyModification::TKeyModification(QWidget* parent) : QDialog(parent) {
  m_ui.setupUi(this);
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  connect(m_ui.Button1, &QPushButton::clicked, this, [this] {
    if (m_storable.AllStorable()) accept();
  });
  const auto key = [this] { return m_ui.ComboBox1->currentText(); };
  m_storable.Add(m_ui.ComboBox1, key, [] { return QString(); });
  m_storable.Add(m_ui.ComboBox2, key);
  connect(m_ui.Button2, &QPushButton::clicked, this, &QDialog::reject);
  GiveToolTips(this, {{"ComboBox1", "The key's name: a known key from the list, or one of your own"},
                      {"ComboBox2", "The key's value"},
                      {"Button1", "Keep the key and its value"},
                      {"Button2", "Close without changing anything (Esc)"}});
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

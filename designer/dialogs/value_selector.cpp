/*
 * Lets the author pick one of a key's values from a drop-down list. One dialog can serve many
 * calls, since Choose empties and refills the list before it blocks in exec().
 */
#include "designer/dialogs/value_selector.h"
#include "designer/dialogs/dialog_buttons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

#include "designer/model/key_text.h"

namespace kestrine::canvas {

TValueSelector::TValueSelector(QWidget* parent) : QDialog(parent), m_list(new QComboBox(this)), m_ok(new QPushButton(tr("Ok"), this)) {
  setObjectName(QStringLiteral("TValueSelector"));
  setWindowTitle(tr("Value Selector"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  m_list->setObjectName(QStringLiteral("ComboBox1"));
  m_list->setMinimumWidth(140);
  m_ok->setObjectName(QStringLiteral("Button1"));
  m_ok->setDefault(true);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_list);
  layout->addWidget(m_ok);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  AddCancelButton(this, m_ok);
  m_list->setToolTip(tr("The values this key allows"));
}

QString TValueSelector::Choose(const std::vector<QString>& values, const QString& current, QPoint topLeft) {
  m_list->clear();
  // Stays -1 when no value matches. Setting that index later is needed, because a combo box
  // selects its first item by itself when it is filled.
  int selected = -1;
  for (const QString& value : values) {
    // The first match wins: with "0", "1", "1" and current "1" the index is 1, as the count is
    // taken before the item is added.
    if (selected < 0 && document::SameKey(value, current)) selected = m_list->count();
    m_list->addItem(value);
  }
  m_list->setCurrentIndex(selected);
  move(topLeft);
  m_list->setFocus();
  // Cancelled, the value stays what it was.
  return exec() == QDialog::Accepted ? m_list->currentText() : current;
}

}  // namespace kestrine::canvas

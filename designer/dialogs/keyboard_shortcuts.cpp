#include "designer/dialogs/keyboard_shortcuts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kestrine::document {

TKeyboardShortcuts::TKeyboardShortcuts(QWidget* parent) : QDialog(parent), m_table(new QTreeWidget(this)) {
  setObjectName(QStringLiteral("KeyboardShortcuts"));
  setWindowTitle(tr("Keyboard shortcuts"));
  m_table->setObjectName(QStringLiteral("ShortcutTable"));
  m_table->setColumnCount(2);
  m_table->setHeaderLabels({tr("Command"), tr("Keys")});
  m_table->setRootIsDecorated(true);
  m_table->setSelectionMode(QAbstractItemView::NoSelection);
  m_table->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  m_table->header()->setStretchLastSection(false);
  m_table->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_table, 1);
  layout->addWidget(buttons);
  resize(640, 600);
}

void TKeyboardShortcuts::load(const std::vector<ShortcutRow>& rows) {
  m_table->clear();
  QTreeWidgetItem* group = nullptr;
  for (const ShortcutRow& row : rows) {
    if (!group || group->text(0) != row.group) {
      group = new QTreeWidgetItem(m_table, {row.group});
      group->setFirstColumnSpanned(true);
      QFont bold = group->font(0);
      bold.setBold(true);
      group->setFont(0, bold);
    }
    new QTreeWidgetItem(group, {row.command, row.keys});
  }
  m_table->expandAll();
}

}  // namespace kestrine::document

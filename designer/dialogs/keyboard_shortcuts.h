#pragma once
// Help > Keyboard shortcuts: every command that has keys, as a table of what it does and which
// keys do it. The window that opens it gathers the rows (from its menus, so the table never
// disagrees with them, and the keys that belong to no menu).
#include <QDialog>
#include <QString>

#include <vector>

class QTreeWidget;

namespace kestrine::document {

struct ShortcutRow {
  QString group;    // the menu or the place ("File", "Preview", "Key list")
  QString command;  // what it does, without accelerator marks
  QString keys;     // in the desktop's own notation, several joined by ", "
};

class TKeyboardShortcuts : public QDialog {
  Q_OBJECT

 public:
  explicit TKeyboardShortcuts(QWidget* parent = nullptr);

  void load(const std::vector<ShortcutRow>& rows);
  QTreeWidget* Table() const { return m_table; }

 private:
  QTreeWidget* m_table;
};

}  // namespace kestrine::document

#pragma once
// The value chooser for keys with a fixed set of values: a drop-down list and "Ok", shown
// modally with its top left corner at the pointer.
#include <QDialog>
#include <QPoint>
#include <QString>

#include <vector>

class QComboBox;
class QPushButton;

namespace kestrine::canvas {

class TValueSelector : public QDialog {
  Q_OBJECT

 public:
  explicit TValueSelector(QWidget* parent = nullptr);

  // Fills the list, preselects current (no selection when it is not listed), shows the dialog
  // at topLeft and returns the list's text when it closes, however it was closed.
  QString Choose(const std::vector<QString>& values, const QString& current, QPoint topLeft);

  QComboBox* ComboBox1() const { return m_list; }

 private:
  QComboBox* m_list;
  QPushButton* m_ok;
};

}  // namespace kestrine::canvas

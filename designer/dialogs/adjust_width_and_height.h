#pragma once
// "Adjust Column Widths and Row Heights": steps through a table's columns and rows and changes
// the target column's width and row's height as they are typed.
#include <QDialog>

#include "designer/model/flyout_tables.h"

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace kestrine::flyout {

inline constexpr int kMaxAdjustSize = 500;

class TAdjustWidthAndHeight : public QDialog {
  Q_OBJECT

 public:
  explicit TAdjustWidthAndHeight(QWidget* parent = nullptr);

  // Shows the target column and row of table: their sizes, and which steps are possible.
  void Refresh(const TTable& table, int column, int row);
  int Column() const { return m_column; }
  int Row() const { return m_row; }

 signals:
  // The author typed a size (or moved an up-down): both numbers as the boxes hold them.
  void sizesEdited(int column, int row, int width, int height);
  // Next or Previous moved the target.
  void targetMoved(int column, int row);

 private:
  void Step(int columnStep, int rowStep);
  void EditChange();

  QLineEdit* m_width;   // Edit1
  QLineEdit* m_height;  // Edit2
  QSpinBox* m_widthUpDown;   // UpDown1
  QSpinBox* m_heightUpDown;  // UpDown2
  QPushButton* m_nextColumn;      // Button1
  QPushButton* m_previousColumn;  // Button2
  QPushButton* m_nextRow;         // Button3
  QPushButton* m_previousRow;     // Button4
  int m_column = 0;
  int m_row = 0;
  int m_columns = 1;
  int m_rows = 1;
  bool m_refreshing = false;
};

}  // namespace kestrine::flyout

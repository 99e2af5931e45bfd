#pragma once
// "Add New Table": the number of columns and rows and their sizes for a new table.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace kestrine::flyout {

struct NewTableValues {
  int columns = 5;
  int rows = 3;
  int rowHeight = 30;
  int columnWidth = 75;
  friend bool operator==(const NewTableValues&, const NewTableValues&) = default;
};

class TNewTableQuery : public QDialog {
  Q_OBJECT

 public:
  explicit TNewTableQuery(QWidget* parent = nullptr);

  // The flyout width the column width follows when the number of columns changes.
  void SetFlyoutWidth(int width) { m_flyoutWidth = width; }
  void load(const NewTableValues& values);
  // The boxes read as numbers (0 for what is not one).
  NewTableValues values() const;
  // Shows the dialog modally; true on "Ok" with every value read back.
  bool AskNewTable(int& columns, int& rows, int& rowHeight, int& columnWidth);

 private:
  void ComboBox1Change(const QString& text);
  void OkClick();

  QComboBox* m_columns;    // ComboBox1
  QComboBox* m_rows;       // ComboBox2
  QLineEdit* m_width;      // Edit1
  QLineEdit* m_height;     // Edit2
  int m_flyoutWidth = 400;
};

// A whole number greater than 0 typed into a box; 0 when the text is not one.
int PositiveNumber(const QString& text);

}  // namespace kestrine::flyout

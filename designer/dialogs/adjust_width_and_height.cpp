/*
 * Lets the author step through a table's columns and rows and type their sizes, without changing
 * the table itself. The caller fills the dialog through Refresh, applies the sizes from
 * sizesEdited, and answers targetMoved with another Refresh, since a step alone updates neither
 * the boxes nor the buttons. Each size has an edit and an up-down that mirror each other, and
 * m_refreshing keeps the changes made by code from coming back as edits.
 */
#include "designer/dialogs/adjust_width_and_height.h"
#include "designer/dialogs/dialog_buttons.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include "designer/model/lenient_number.h"

namespace kestrine::flyout {
namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

QSpinBox* UpDown(QWidget* parent, const char* name) {
  auto* upDown = new QSpinBox(parent);
  upDown->setObjectName(QString::fromLatin1(name));
  upDown->setRange(0, kMaxAdjustSize);
  // Only its arrows show: the number stands in the edit beside it.
  upDown->setFixedWidth(20);
  upDown->setStyleSheet(QStringLiteral(
      "QSpinBox { color: transparent; selection-color: transparent; selection-background-color: transparent; }"));
  return upDown;
}

}  // namespace

TAdjustWidthAndHeight::TAdjustWidthAndHeight(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("AdjustWidthAndHeight"));
  setWindowTitle(tr("Adjust Column Widths and Row Heights"));
  setFixedSize(328, 106);
  // The pattern also lets the box be empty, so a number can be cleared and retyped. It admits up
  // to 9999, more than the up-downs' kMaxAdjustSize.
  const auto digits = [this](const char* name) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edit));
    return edit;
  };
  m_width = digits("Edit1");
  m_height = digits("Edit2");
  m_widthUpDown = UpDown(this, "UpDown1");
  m_heightUpDown = UpDown(this, "UpDown2");
  m_nextColumn = Button(this, "Button1", tr("Next"));
  m_previousColumn = Button(this, "Button2", tr("Previous"));
  m_nextRow = Button(this, "Button3", tr("Next"));
  m_previousRow = Button(this, "Button4", tr("Previous"));
  auto* close = Button(this, "Button5", tr("Ok"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 6, 8, 6);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(4);
  for (QWidget* edit : {static_cast<QWidget*>(m_width), static_cast<QWidget*>(m_height)}) edit->setFixedWidth(48);
  for (QPushButton* button : {m_nextColumn, m_previousColumn, m_nextRow, m_previousRow, close}) button->setFixedWidth(64);
  grid->addWidget(new QLabel(tr("Column Width"), this), 0, 0);
  grid->addWidget(m_width, 0, 1);
  grid->addWidget(m_widthUpDown, 0, 2);
  grid->addWidget(m_previousColumn, 0, 3);
  grid->addWidget(m_nextColumn, 0, 4);
  grid->addWidget(new QLabel(tr("Row Height"), this), 1, 0);
  grid->addWidget(m_height, 1, 1);
  grid->addWidget(m_heightUpDown, 1, 2);
  grid->addWidget(m_previousRow, 1, 3);
  grid->addWidget(m_nextRow, 1, 4);
  grid->addWidget(close, 2, 3);
  connect(m_nextColumn, &QPushButton::clicked, this, [this] { Step(1, 0); });
  connect(m_previousColumn, &QPushButton::clicked, this, [this] { Step(-1, 0); });
  connect(m_nextRow, &QPushButton::clicked, this, [this] { Step(0, 1); });
  connect(m_previousRow, &QPushButton::clicked, this, [this] { Step(0, -1); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // The sizes show at once; Cancel (and Esc) has the caller put them back.
  AddCancelButton(this, close)->setFixedWidth(64);
  // The keys are the object names given to the controls above, so a renamed control needs its key
  // changed too.
  GiveToolTips(this, {{"Edit1", "The width of the column, in pixels"},
                      {"Edit2", "The height of the row, in pixels"},
                      {"UpDown1", "The width of the column, in pixels"},
                      {"UpDown2", "The height of the row, in pixels"},
                      {"Button1", "The next column"}, {"Button2", "The previous column"},
                      {"Button3", "The next row"}, {"Button4", "The previous row"},
                      {"Button5", "Keep the sizes and close"}});
  // textEdited fires for typing only, not for setText, so the texts written by Refresh and by the
  // up-downs raise no edit.
  connect(m_width, &QLineEdit::textEdited, this, &TAdjustWidthAndHeight::EditChange);
  connect(m_height, &QLineEdit::textEdited, this, &TAdjustWidthAndHeight::EditChange);
  // Unlike textEdited, valueChanged also fires for setValue, hence the m_refreshing test. The
  // setText here is silent, so EditChange has to be called by hand.
  connect(m_widthUpDown, &QSpinBox::valueChanged, this, [this](int value) {
    if (m_refreshing) return;
    m_width->setText(QString::number(value));
    EditChange();
  });
  connect(m_heightUpDown, &QSpinBox::valueChanged, this, [this](int value) {
    if (m_refreshing) return;
    m_height->setText(QString::number(value));
    EditChange();
  });
}

// The table needs at least one column and one row, as the clamps are undefined for an empty range.
// A target beyond the table moves to the last column or row: column 7 of 5 becomes 4.
void TAdjustWidthAndHeight::Refresh(const TTable& table, int column, int row) {
  m_refreshing = true;
  m_columns = table.ColumnCount();
  m_rows = table.RowCount();
  m_column = std::clamp(column, 0, m_columns - 1);
  m_row = std::clamp(row, 0, m_rows - 1);
  m_previousColumn->setEnabled(m_column > 0);
  m_nextColumn->setEnabled(m_column < m_columns - 1);
  m_previousRow->setEnabled(m_row > 0);
  m_nextRow->setEnabled(m_row < m_rows - 1);
  const int width = table.ColumnWidths[m_column];
  const int height = table.RowHeights[m_row];
  m_width->setText(QString::number(width));
  m_height->setText(QString::number(height));
  // The edit shows the real size, while the up-down stops at its limit: a width of 620 reads 620
  // in the box and 500 in the up-down.
  m_widthUpDown->setValue(std::clamp(width, 0, kMaxAdjustSize));
  m_heightUpDown->setValue(std::clamp(height, 0, kMaxAdjustSize));
  // A special row's height follows its cell's value.
  const bool sizable = !table.IsSpecialRow(m_row);
  // Both sizes are locked together because EditChange sends width and height whichever box was
  // edited. The step buttons stay usable, so the author can leave the row.
  for (QWidget* box : {static_cast<QWidget*>(m_width), static_cast<QWidget*>(m_height),
                       static_cast<QWidget*>(m_widthUpDown), static_cast<QWidget*>(m_heightUpDown)})
    box->setEnabled(sizable);
  m_refreshing = false;
}

// Only moves the target and announces it. At an end the clamp keeps the target where it is, yet
// targetMoved is still emitted.
void TAdjustWidthAndHeight::Step(int columnStep, int rowStep) {
  m_column = std::clamp(m_column + columnStep, 0, m_columns - 1);
  m_row = std::clamp(m_row + rowStep, 0, m_rows - 1);
  emit targetMoved(m_column, m_row);
}

// Reads both boxes whichever one changed, with an empty box counting as 0, and brings the up-downs
// into line.
void TAdjustWidthAndHeight::EditChange() {
  if (m_refreshing) return;
  const int width = canvas::ReadLenientNumber(m_width->text());
  const int height = canvas::ReadLenientNumber(m_height->text());
  // Without the flag, an up-down stopped at its limit would write that limit back over the typed
  // text: 750 would turn into 500.
  m_refreshing = true;
  m_widthUpDown->setValue(std::clamp(width, 0, kMaxAdjustSize));
  m_heightUpDown->setValue(std::clamp(height, 0, kMaxAdjustSize));
  m_refreshing = false;
  // Sends the numbers as typed, not clamped to kMaxAdjustSize, so the receiver must expect values
  // up to 9999.
  emit sizesEdited(m_column, m_row, width, height);
}

}  // namespace kestrine::flyout

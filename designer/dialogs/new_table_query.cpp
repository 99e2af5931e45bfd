#include "designer/dialogs/new_table_query.h"
#include "designer/dialogs/dialog_buttons.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace kestrine::flyout {
namespace {

QComboBox* SizeCombo(QWidget* parent, const char* name) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  combo->setEditable(true);
  for (const char* entry : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "15", "20", "25", "50"})
    combo->addItem(QString::fromLatin1(entry));
  return combo;
}

QLineEdit* DigitsEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), edit));
  return edit;
}

}  // namespace

int PositiveNumber(const QString& text) {
  bool ok = false;
  const int number = text.trimmed().toInt(&ok, 10);
  return ok && number > 0 ? number : 0;
}

TNewTableQuery::TNewTableQuery(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("NewTableQuery"));
  setWindowTitle(tr("Add New Table"));
  setFixedSize(275, 194);
  m_columns = SizeCombo(this, "ComboBox1");
  m_rows = SizeCombo(this, "ComboBox2");
  m_width = DigitsEdit(this, "Edit1");
  m_height = DigitsEdit(this, "Edit2");
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(tr("Columns"), this), 0, 0);
  grid->addWidget(m_columns, 0, 1);
  grid->addWidget(new QLabel(tr("Rows"), this), 1, 0);
  grid->addWidget(m_rows, 1, 1);
  grid->addWidget(new QLabel(tr("Column Width"), this), 2, 0);
  grid->addWidget(m_width, 2, 1);
  grid->addWidget(new QLabel(tr("Row Height"), this), 3, 0);
  grid->addWidget(m_height, 3, 1);
  auto* ok = new QPushButton(tr("Ok"), this);
  ok->setObjectName(QStringLiteral("Button1"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Button2"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  connect(m_columns, &QComboBox::currentTextChanged, this, &TNewTableQuery::ComboBox1Change);
  connect(ok, &QPushButton::clicked, this, &TNewTableQuery::OkClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  GiveToolTips(this, {{"ComboBox1", "How many columns the new table has"},
                      {"ComboBox2", "How many rows the new table has"},
                      {"Edit1", "The width of every column, in pixels"},
                      {"Edit2", "The height of every row, in pixels"},
                      {"Button1", "Add the table"},
                      {"Button2", "Close without adding a table (Esc)"}});
}

void TNewTableQuery::load(const NewTableValues& values) {
  const QSignalBlocker block(m_columns);
  m_columns->setEditText(QString::number(values.columns));
  m_rows->setEditText(QString::number(values.rows));
  m_width->setText(QString::number(values.columnWidth));
  m_height->setText(QString::number(values.rowHeight));
}

NewTableValues TNewTableQuery::values() const {
  return {PositiveNumber(m_columns->currentText()), PositiveNumber(m_rows->currentText()),
          PositiveNumber(m_height->text()), PositiveNumber(m_width->text())};
}

void TNewTableQuery::ComboBox1Change(const QString& text) {
  const int columns = PositiveNumber(text);
  if (columns != 0) m_width->setText(QString::number((m_flyoutWidth - 24) / columns));
}

void TNewTableQuery::OkClick() {
  // The first box that holds no whole number above 0 is selected, and the dialog stays open.
  const auto refuse = [](QWidget* box) {
    box->setFocus();
    if (auto* combo = qobject_cast<QComboBox*>(box)) combo->lineEdit()->selectAll();
    if (auto* edit = qobject_cast<QLineEdit*>(box)) edit->selectAll();
  };
  const NewTableValues entered = values();
  if (entered.columns == 0) return refuse(m_columns);
  if (entered.rows == 0) return refuse(m_rows);
  if (entered.columnWidth == 0) return refuse(m_width);
  if (entered.rowHeight == 0) return refuse(m_height);
  accept();
}

bool TNewTableQuery::AskNewTable(int& columns, int& rows, int& rowHeight, int& columnWidth) {
  load({columns, rows, rowHeight, columnWidth});
  m_columns->setFocus();
  if (exec() != QDialog::Accepted) return false;
  const NewTableValues result = values();
  columns = result.columns;
  rows = result.rows;
  rowHeight = result.rowHeight;
  columnWidth = result.columnWidth;
  return true;
}

}  // namespace kestrine::flyout

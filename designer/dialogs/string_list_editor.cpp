/*
 * Edits the status texts in one grid per category; the combo box picks the visible grid while the
 * hidden ones keep their edits. One category index serves the combo box, the grids,
 * kStatusTextCategories and the outer list from values, and a grid's row matches the row in that
 * category's texts. load copies the document's texts into the grids, and Ok checks them all before
 * writing them back in one call. Clear only empties cells, so the document changes on Ok alone.
 */
#include "designer/dialogs/string_list_editor.h"
#include "designer/dialogs/dialog_buttons.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kestrine::texts {

namespace {

// The constructor indexes these by category, so there must be a name for every entry of
// kStatusTextCategories, in the same order.
const char* const kListNames[] = {"GeneralList", "WarningList", "ErrorList"};

QTableWidget* MakeList(QWidget* parent, const char* name, std::span<const StatusText> rows) {
  auto* list = new QTableWidget(static_cast<int>(rows.size()), 2, parent);
  list->setObjectName(QString::fromLatin1(name));
  list->horizontalHeader()->hide();
  list->verticalHeader()->hide();
  list->setColumnWidth(0, 101);
  list->setColumnWidth(1, 142);
  list->horizontalHeader()->setStretchLastSection(true);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
  list->setEditTriggers(QAbstractItemView::AllEditTriggers);
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    auto* label = new QTableWidgetItem(QObject::tr(rows[static_cast<std::size_t>(row)].label));
    // Setting this flag alone drops the editable and selectable ones, so the labels stay fixed
    // although the list accepts all edit triggers.
    label->setFlags(Qt::ItemIsEnabled);
    list->setItem(row, 0, label);
    // The empty item matters: a table widget returns null for a cell that has none, and load,
    // values and Button2Click use the item in column 1 without a test.
    list->setItem(row, 1, new QTableWidgetItem);
  }
  return list;
}

}  // namespace

TStringListEditor::TStringListEditor(QWidget* parent, document::ThemeVariables& document)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_document(document),
      m_categoryCombo(new QComboBox(this)) {
  setObjectName(QStringLiteral("TStringListEditor"));
  setWindowTitle(tr("Status texts"));
  resize(265, 344);
  auto* layout = new QVBoxLayout(this);
  m_categoryCombo->setObjectName(QStringLiteral("ComboBox1"));
  layout->addWidget(m_categoryCombo);
  for (std::size_t category = 0; category < std::size(kStatusTextCategories); ++category) {
    m_categoryCombo->addItem(tr(kStatusTextCategories[category].name));
    m_lists.push_back(MakeList(this, kListNames[category], kStatusTextCategories[category].texts));
    layout->addWidget(m_lists.back());
  }
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(tr("Ok"), this);
  ok->setObjectName(QStringLiteral("Button1"));
  ok->setDefault(true);
  auto* clear = new QPushButton(tr("Clear"), this);
  clear->setObjectName(QStringLiteral("Button2"));
  // Keeps Enter from emptying the grid when this button has the focus.
  clear->setAutoDefault(false);
  buttons->addWidget(ok);
  buttons->addWidget(clear);
  layout->addLayout(buttons);
  connect(m_categoryCombo, &QComboBox::currentIndexChanged, this, &TStringListEditor::ShowCategory);
  connect(ok, &QPushButton::clicked, this, &TStringListEditor::Button1Click);
  connect(clear, &QPushButton::clicked, this, &TStringListEditor::Button2Click);
  AddCancelButton(this, ok);
  GiveToolTips(this, {{"ComboBox1", "Which texts the list shows"}});
  SetClearApart(clear);
  clear->setToolTip(tr("Empty the texts of the category shown"));
  // The combo box already moved to index 0 when its first entry was added, before its signal was
  // connected. Without this call all the grids would start out visible together.
  ShowCategory(0);
}

void TStringListEditor::load() {
  for (std::size_t category = 0; category < m_lists.size(); ++category) {
    const QStringList texts = ReadStatusTexts(m_document, kStatusTextCategories[category].texts);
    // Each cell is overwritten, with an empty string where the document's list is shorter, so no
    // text from an earlier, cancelled session remains.
    for (int row = 0; row < m_lists[category]->rowCount(); ++row) m_lists[category]->item(row, 1)->setText(texts.value(row));
  }
  ShowCategory(m_categoryCombo->currentIndex());
}

std::vector<QStringList> TStringListEditor::values() const {
  std::vector<QStringList> texts;
  for (const QTableWidget* list : m_lists) {
    QStringList column;
    for (int row = 0; row < list->rowCount(); ++row) column << list->item(row, 1)->text();
    texts.push_back(column);
  }
  return texts;
}

void TStringListEditor::EditStatusTexts() {
  load();
  // Centres the dialog over the parent's window. With that window's centre at (500, 400) and the
  // dialog at 265 by 344, its own centre is (132, 171) and it moves to (368, 229).
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
  exec();
}

void TStringListEditor::ShowCategory(int index) {
  for (std::size_t category = 0; category < m_lists.size(); ++category)
    m_lists[category]->setVisible(static_cast<int>(category) == index);
}

void TStringListEditor::Button1Click() {
  const std::vector<QStringList> texts = values();
  // Every text is checked before anything is written, so a refusal in a later category leaves the
  // document untouched.
  for (std::size_t category = 0; category < texts.size() && category < std::size(kStatusTextCategories); ++category) {
    const std::span<const StatusText> rows = kStatusTextCategories[category].texts;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      const QString text = texts[category].value(static_cast<qsizetype>(row));
      // An empty text skips the check but stays in the list handed to WriteStatusTexts.
      if (text.isEmpty()) continue;
      // The grids share one place, so the note stands right for the one shown next.
      QTableWidget* list = m_lists[category];
      if (m_storable.Storable(list, QString::fromLatin1(rows[row].key), text)) continue;
      // The refused text may be in a hidden grid. Changing the combo box brings that grid into
      // view through ShowCategory, and the cell is then made current to show which text is meant.
      m_categoryCombo->setCurrentIndex(static_cast<int>(category));
      list->setCurrentCell(static_cast<int>(row), 1);
      return;
    }
  }
  WriteStatusTexts(m_document, texts);
  accept();
}

void TStringListEditor::Button2Click() {
  // Only the visible grid is emptied; texts of the other categories stay as they are.
  QTableWidget* shown = m_lists[static_cast<std::size_t>(m_categoryCombo->currentIndex())];
  for (int row = 0; row < shown->rowCount(); ++row) shown->item(row, 1)->setText(QString());
}

}  // namespace kestrine::texts

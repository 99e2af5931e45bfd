/*
 * Answers the view's questions straight from the document and sends in-place edits back to it. An
 * edit passes the optional check first, then is stored inside an EditStep and announced while that
 * step is still open.
 */
#include "designer/model/variable_rows.h"

#include "designer/model/edit_step.h"

namespace kestrine::document {

// The document is also the QObject parent, so it deletes the model, and the reference stays good
// for the model's life.
VariableRows::VariableRows(ThemeVariables& document) : QAbstractTableModel(&document), m_document(document) {}

int VariableRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_document.RowCount(); }

int VariableRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant VariableRows::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  // checkIndex measures the row against RowCount(), the size of the live list, so a held snapshot
  // must be as long as that list for this access to stay in range.
  const TThemeVariable& pair = m_document.RowPairs()[static_cast<std::size_t>(index.row())];
  // The tooltip carries the whole text: long keys do not fit their column.
  if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole) return {};
  return index.column() == kValueColumn ? pair.value : pair.key;
}

QVariant VariableRows::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section == kValueColumn) return tr("Value");
  if (section == kKeyColumn) return tr("Key");
  return {};
}

Qt::ItemFlags VariableRows::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (index.column() == kValueColumn) result |= Qt::ItemIsEditable;
  return result;
}

bool VariableRows::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return false;
  if (index.column() != kValueColumn) return false;
  // Runs before the EditStep opens, so a refused value leaves both the list and the undo history
  // untouched.
  if (m_check) {
    if (const bf::Status storable = m_check(m_document.Row(index.row()).key, value.toString()); !storable) {
      emit valueRefused(index.row(), QString::fromStdString(storable.message()));
      return false;
    }
  }
  // What the edit sets off (a value chooser replacing a value that is not allowed) belongs to it.
  EditStep step(m_document, tr("Edit value"));
  m_document.SetRowValue(index.row(), value.toString());
  // Sent before step is destroyed: changes made by directly connected slots join the same undo
  // command.
  emit rowEdited(index.row());
  return true;
}

}  // namespace kestrine::document

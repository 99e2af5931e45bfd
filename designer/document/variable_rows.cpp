/*
 * Presents the document's rows to Qt views and carries out the changes to them. Each writer bounds
 * the row number where it takes one, changes m_rows together with the matching model notification,
 * and calls the document's RowsChanged last, so views are up to date before the document reports
 * an edit.
 */
#include "designer/document/variable_rows.h"

#include <algorithm>

namespace kestrine::document {

VariableRows::VariableRows(ThemeVariables& document) : QAbstractTableModel(&document), m_document(document) {}

int VariableRows::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int VariableRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant VariableRows::data(const QModelIndex& index, int role) const {
  // Indexes that are invalid or out of range are turned away here, which makes the unchecked
  // subscript below valid.
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const TThemeVariable& pair = m_rows[static_cast<std::size_t>(index.row())];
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
  // The value is stored before rowEdited goes out, so a slot reads the new text. Calls to SetValue
  // from the document do not emit rowEdited.
  SetValue(index.row(), value.toString());
  emit rowEdited(index.row());
  return true;
}

void VariableRows::Insert(int row, TThemeVariable pair) {
  // Clamped before beginInsertRows, which must announce the final position; a row past the end
  // appends.
  row = std::clamp(row, 0, static_cast<int>(m_rows.size()));
  beginInsertRows({}, row, row);
  m_rows.insert(m_rows.begin() + row, std::move(pair));
  endInsertRows();
  m_document.RowsChanged();
}

void VariableRows::Remove(int row) {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
  beginRemoveRows({}, row, row);
  m_rows.erase(m_rows.begin() + row);
  endRemoveRows();
  m_document.RowsChanged();
}

void VariableRows::Replace(int row, TThemeVariable pair) {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
  m_rows[static_cast<std::size_t>(row)] = std::move(pair);
  // Key and value may both have changed, so the notification spans both columns.
  emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
  m_document.RowsChanged();
}

void VariableRows::SetValue(int row, const QString& value) {
  if (row < 0 || row >= static_cast<int>(m_rows.size())) return;
  m_rows[static_cast<std::size_t>(row)].value = value;
  emit dataChanged(index(row, kValueColumn), index(row, kValueColumn));
  m_document.RowsChanged();
}

void VariableRows::Reset(std::vector<TThemeVariable> rows) {
  // Worked out before the move empties rows. Resetting an empty model to empty is no edit and
  // leaves the modified flag alone.
  const bool changes = !m_rows.empty() || !rows.empty();
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
  if (changes) m_document.RowsChanged();
}

}  // namespace kestrine::document

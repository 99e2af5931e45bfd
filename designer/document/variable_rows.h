#pragma once
// The rows of the key list as a table model: column 0 shows a row's value (the row caption, the
// only column edited in place), column 1 its key. The model belongs to a ThemeVariables
// document; every change to it is reported there so the modified flag follows the rows.
#include <QAbstractTableModel>

#include <vector>

#include "designer/document/theme_variables.h"

namespace kestrine::document {

class VariableRows : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kValueColumn = 0, kKeyColumn = 1, kColumnCount = 2 };

  explicit VariableRows(ThemeVariables& document);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  const std::vector<TThemeVariable>& Pairs() const { return m_rows; }

 signals:
  // The author accepted an in-place edit of a row's value.
  void rowEdited(int row);

 private:
  friend class ThemeVariables;
  void Insert(int row, TThemeVariable pair);
  void Append(TThemeVariable pair) { Insert(static_cast<int>(m_rows.size()), std::move(pair)); }
  void Remove(int row);
  void Replace(int row, TThemeVariable pair);
  void SetValue(int row, const QString& value);
  // Replaces every row at once (one reset instead of thousands of inserts).
  void Reset(std::vector<TThemeVariable> rows);

  ThemeVariables& m_document;
  std::vector<TThemeVariable> m_rows;
};

}  // namespace kestrine::document

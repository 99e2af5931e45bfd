#pragma once
// The key list's table model: a view of a ThemeVariables document, row i showing pair i (the
// press-time values while the document holds its rows). Column 0 shows a row's value (the row
// caption, the only column edited in place), column 1 its key. The model keeps no pairs of its
// own; the document tells it about every change.
#include <QAbstractTableModel>

#include <functional>

#include "designer/model/theme_variables.h"
#include "platform/base/status.h"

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

  // Decides whether a typed value may be stored under a key; a refusal carries the reason. Unset:
  // every value is stored.
  using ValueCheck = std::function<bf::Status(const QString& key, const QString& value)>;
  void SetValueCheck(ValueCheck check) { m_check = std::move(check); }

 signals:
  // The author accepted an in-place edit of a row's value (already stored in the document).
  void rowEdited(int row);
  // An in-place edit was refused and nothing stored; reason says why.
  void valueRefused(int row, const QString& reason);

 private:
  friend class ThemeVariables;
  ThemeVariables& m_document;
  ValueCheck m_check;
};

}  // namespace kestrine::document

#pragma once
// The theme document: an ordered list of key/value text pairs.
//
// Two sides are kept, the variable list (what the document is) and the rows the key list shows
// (what the author sees and edits in place). Nearly every operation keeps them in step, so that
// row i shows element i; a few touch one side only on purpose: SetVariable changes the list,
// SetVariableRow and the row editing operations change the rows, and SyncVariablesFromList
// rebuilds the list from the rows. Between user actions the two sides agree.
//
// Keys compare without regard to the case of ASCII letters. Occurrence n of a key is its n-th
// match in list order; the repeating families ("additional_", "manualmailbox_", "flyouttable_",
// "background_") address one object per occurrence, every other key is unique.
//
// Document flags: the modified flag is set by any change to the rows while the opening flag is
// clear; opening a file sets the opening flag so that filling the rows does not count as an edit.
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace kestrine::document {

struct TThemeVariable {
  QString key;
  QString value;
  friend bool operator==(const TThemeVariable&, const TThemeVariable&) = default;
};

class VariableRows;

class ThemeVariables : public QObject {
  Q_OBJECT

 public:
  explicit ThemeVariables(QObject* parent = nullptr);
  ~ThemeVariables() override;

  // The list side, and the rows shown by the key list (a table model: column 0 the value, column
  // 1 the key; the value column is editable in place).
  const std::vector<TThemeVariable>& List() const { return m_list; }
  VariableRows& Rows() { return *m_rows; }
  const VariableRows& Rows() const { return *m_rows; }
  // The rows as plain pairs, in order.
  const std::vector<TThemeVariable>& RowPairs() const;

  static bool IsCaseKeptKey(const QString& key);

  // Occurrence n of key, read from the list: lower case unless the key keeps its case; a missing
  // occurrence reads empty, or "FFFFFF" for a key containing "color".
  QString GetVariable(const QString& key, int n = 0) const;
  // The same, read from the rows.
  QString GetVariableRow(const QString& key, int n = 0) const;
  // Changes occurrence n in the list only; with create a missing occurrence is added to both
  // sides (empty occurrences fill the gap).
  void SetVariable(const QString& key, const QString& value, bool create = false, int n = 0);
  // Changes occurrence n in the rows only.
  void SetVariableRow(const QString& key, const QString& value, int n = 0);
  // Appends to both sides; false (and nothing changed) for a second occurrence of a unique key
  // unless allowDuplicate is set.
  bool AddVariable(const QString& key, const QString& value, bool allowDuplicate = false);
  int CountVariable(const QString& key) const;
  // Removes occurrence n (-1: all) of every key whose lower-case form contains pattern, counted
  // per distinct key, then renumbers the item ids.
  void DeleteVariable(const QString& pattern, int n = -1);
  void RenumberItemIds();
  void SyncVariablesFromList();
  // Brings both sides into file order. progress receives 1 to 10 as the work advances.
  void SortVariables(const std::function<void(int)>& progress = {});

  // Empties both sides.
  void Clear();
  // Appends a pair to both sides without any rule (a file being read).
  void AppendVariable(const QString& key, const QString& value);

  // Row editing (the key/value editor and in-place edits); the list is left alone until
  // SyncVariablesFromList.
  int RowCount() const;
  TThemeVariable Row(int row) const;
  void InsertRow(int row, const QString& key, const QString& value);
  void RemoveRow(int row);
  void ReplaceRow(int row, const QString& key, const QString& value);
  // How many rows above row carry the same key (lower-case comparison): the occurrence that an
  // in-place edit of that row addresses.
  int OccurrenceOfRow(int row) const;

  bool Modified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }
  bool Opening() const { return m_opening; }
  void SetOpening(bool opening) { m_opening = opening; }

 signals:
  // A row's text changed while the document was not being opened (the modified flag is set).
  void rowsEdited();

 private:
  void RowsChanged();
  friend class VariableRows;

  std::vector<TThemeVariable> m_list;
  VariableRows* m_rows;  // owned as a child
  bool m_modified = false;
  bool m_opening = false;
};

// ASCII letters A-Z to lower case (the only folding keys and values get).
QString AsciiLower(const QString& text);

}  // namespace kestrine::document

#pragma once
// The theme document: one ordered list of key/value text pairs that owns every change, the
// modified flag and the undo history.
//
// The key list is a view of this list (VariableRows, a Qt table model), so row i always shows
// element i. One moment is different: while a canvas drag is under way the key list keeps the
// values from the button press (a snapshot, HoldRows / ReleaseRows). The drag writes live into
// the list, measures every move from what the key list shows (GetVariableRow), and the key list
// catches up when the snapshot is released.
//
// Keys compare without regard to the case of ASCII letters. Occurrence n of a key is its n-th
// match in list order; the repeating families ("additional_", "manualmailbox_", "flyouttable_",
// "background_") address one object per occurrence, every other key is unique.
//
// History: every change is recorded on UndoStack(). The changes made while an EditStep lives are
// one undo command; a change made outside any step is one command by itself. Nothing is recorded
// while the opening flag is set (a file being loaded), and a finished opening starts a new
// history. The modified flag is the history's distance from its clean point: saving marks the
// clean point, and undoing back to it clears the flag. What the document does to itself (the
// normalisation before a save) is no edit of the author's: an UpkeepStep keeps it out of the
// history by folding it into the last recorded step.
#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <vector>

namespace kestrine::document {

struct TThemeVariable {
  QString key;
  QString value;
  friend bool operator==(const TThemeVariable&, const TThemeVariable&) = default;
};

class VariableRows;
class EditStep;
class UpkeepStep;

// Where two lists differ: from first, oldCount pairs of the one became newCount of the other.
struct ListDifference {
  int first = 0;
  int oldCount = 0;
  int newCount = 0;
};
ListDifference DifferenceOf(const std::vector<TThemeVariable>& before, const std::vector<TThemeVariable>& after);

class ThemeVariables : public QObject {
  Q_OBJECT

 public:
  explicit ThemeVariables(QObject* parent = nullptr);
  ~ThemeVariables() override;

  // The document's pairs, in order.
  const std::vector<TThemeVariable>& List() const { return m_list; }
  // What the key list shows: the press-time snapshot while rows are held, else the list itself.
  const std::vector<TThemeVariable>& RowPairs() const { return m_held ? m_snapshot : m_list; }
  // The key list's model (column 0 the value, editable in place; column 1 the key).
  VariableRows& Rows() { return *m_rows; }
  const VariableRows& Rows() const { return *m_rows; }

  static bool IsCaseKeptKey(const QString& key);

  // Occurrence n of key: lower case unless the key keeps its case; a missing occurrence reads
  // empty, or "FFFFFF" for a key containing "color".
  QString GetVariable(const QString& key, int n = 0) const;
  // The same, read from what the key list shows (the snapshot during a drag).
  QString GetVariableRow(const QString& key, int n = 0) const;
  // Changes occurrence n; with create a missing occurrence is added (empty occurrences fill the
  // gap). While rows are held the key list keeps showing the snapshot value.
  void SetVariable(const QString& key, const QString& value, bool create = false, int n = 0);
  // Changes occurrence n and shows it in the key list at once, snapshot included.
  void SetVariableRow(const QString& key, const QString& value, int n = 0);
  // Appends; false (and nothing changed) for a second occurrence of a unique key unless
  // allowDuplicate is set.
  bool AddVariable(const QString& key, const QString& value, bool allowDuplicate = false);
  int CountVariable(const QString& key) const;
  // Removes occurrence n (-1: all) of every key whose lower-case form contains pattern, counted
  // per distinct key, then renumbers the item ids.
  void DeleteVariable(const QString& pattern, int n = -1);
  void RenumberItemIds();
  // Brings the document into file order. progress receives 1 to 10 as the work advances.
  void SortVariables(const std::function<void(int)>& progress = {});

  void Clear();
  // Appends a pair without any rule (a file being read).
  void AppendVariable(const QString& key, const QString& value);
  // Room for rows pairs in all, so that reading a large file does not regrow the list.
  void ReserveRows(std::size_t rows) { m_list.reserve(rows); }

  // Editing by key-list row (the key/value editor and in-place edits).
  int RowCount() const { return static_cast<int>(m_list.size()); }
  TThemeVariable Row(int row) const;
  void InsertRow(int row, const QString& key, const QString& value);
  void RemoveRow(int row);
  void ReplaceRow(int row, const QString& key, const QString& value);
  void SetRowValue(int row, const QString& value);
  // The row of occurrence n of key; -1 when there is none.
  int RowOfKey(const QString& key, int n = 0) const { return RowOfOccurrence(m_list, key, n); }
  // How many rows above row carry the same key (lower-case comparison): the occurrence that an
  // in-place edit of that row addresses.
  int OccurrenceOfRow(int row) const;

  // The press-time snapshot: the key list keeps the present values until ReleaseRows, which
  // shows the list's values again. Rows appended meanwhile show empty until then; removing or
  // inserting inside the list releases it at once.
  void HoldRows();
  void ReleaseRows();
  bool RowsHeld() const { return m_held; }

  bool Modified() const;
  // false marks the present state as the clean point; true makes it count as changed even with
  // nothing to undo (a new, never saved theme).
  void SetModified(bool modified);
  bool Opening() const { return m_opening; }
  void SetOpening(bool opening);

  QUndoStack& UndoStack() { return m_undo; }
  // Forgets every recorded step; the present state becomes the clean point.
  void ClearHistory();
  // An EditStep is open (undo and redo wait until it ends).
  bool EditInProgress() const { return m_stepDepth > 0; }

 signals:
  // After any change of the pairs (views redraw from it); once for a whole file being read.
  void changed();
  void modifiedChanged(bool modified);

 private:
  friend class VariableRows;
  friend class EditStep;
  friend class UpkeepStep;
  friend class VariableChange;
  // Marks one operation: the changes it makes are told once (changed()) and, outside any
  // EditStep, recorded as one undo command.
  class Mutation {
   public:
    explicit Mutation(ThemeVariables& document) : m_document(document) { m_document.BeginMutation(); }
    ~Mutation() { m_document.EndMutation(); }
    Mutation(const Mutation&) = delete;
    Mutation& operator=(const Mutation&) = delete;

   private:
    ThemeVariables& m_document;
  };

  // Every change of m_list goes through these, which keep the model and the snapshot informed.
  void StoreValue(int row, const QString& value, bool showInRows);
  void InsertPair(int row, TThemeVariable pair);
  void RemovePair(int row);
  void ReplacePair(int row, TThemeVariable pair);
  // Replaces the whole list, telling the model only about the rows that differ.
  void ReplaceList(std::vector<TThemeVariable> pairs);
  // Replaces count pairs from first with pairs.
  void ReplaceRange(int first, int count, std::vector<TThemeVariable> pairs);
  int RowOfOccurrence(const std::vector<TThemeVariable>& pairs, const QString& key, int n) const;

  void BeginStep(const QString& text);
  void EndStep();
  void BeginMutation();
  void EndMutation();
  void BeginUpkeep();
  void EndUpkeep();
  // Makes the change from before to the present list part of the history's present point.
  void FoldIntoHistory(const std::vector<TThemeVariable>& before);
  bool Recording() const { return !m_opening && !m_replaying && m_upkeepDepth == 0; }
  void Record(std::vector<TThemeVariable> before, const QString& text);
  void Replay(int first, int count, const std::vector<TThemeVariable>& pairs);

  std::vector<TThemeVariable> m_list;
  std::vector<TThemeVariable> m_snapshot;  // what the key list shows while m_held
  bool m_held = false;
  VariableRows* m_rows;  // owned as a child
  QUndoStack m_undo;
  bool m_opening = false;
  bool m_quietRows = false;  // the model is being reset (a file is being read)
  bool m_changedQuietly = false;
  bool m_replaying = false;

  int m_stepDepth = 0;
  std::vector<TThemeVariable> m_stepBefore;
  QString m_stepText;
  int m_mutationDepth = 0;
  bool m_mutationChanged = false;
  std::vector<TThemeVariable> m_mutationBefore;
  int m_upkeepDepth = 0;
  std::vector<TThemeVariable> m_upkeepBefore;
};

// ASCII letters A-Z to lower case (the only folding keys and values get).
QString AsciiLower(const QString& text);

}  // namespace kestrine::document

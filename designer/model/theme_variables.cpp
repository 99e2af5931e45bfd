#include "designer/model/theme_variables.h"

#include <algorithm>
#include <utility>

#include "designer/model/key_text.h"
#include "designer/model/value_case.h"
#include "designer/model/variable_rows.h"

namespace kestrine::document {

namespace {

// The four item id keys, in the order they are renumbered.
constexpr const char16_t* kItemIdKeys[] = {
    u"additional_image_id_small", u"additional_image_id_large",
    u"additional_text_id_small", u"additional_text_id_large"};

// Occurrence n of key in pairs, as the document reads it.
QString ReadOccurrence(const std::vector<TThemeVariable>& pairs, const QString& key, int n) {
  int match = 0;
  for (const TThemeVariable& pair : pairs) {
    if (!SameKey(pair.key, key)) continue;
    if (match == n) return ReadBackValue(key, pair.value);
    ++match;
  }
  return MissingValue(key);
}

}  // namespace

// One recorded step: the rows that differ between before and after, found as the stretch left
// between the pairs both share at the front and at the back. A step keeps only that stretch, so
// a long history of small edits on a large theme stays small.
class VariableChange : public QUndoCommand {
 public:
  VariableChange(ThemeVariables& document, const std::vector<TThemeVariable>& before,
                 const std::vector<TThemeVariable>& after, const QString& text)
      : QUndoCommand(text), m_document(document) {
    Keep(before, after);
  }

  // The step ended in reached, which has since become after: from now on it leads from where it
  // began to after, so undoing it still comes back to where it began and redoing it to after.
  void EndIn(const std::vector<TThemeVariable>& reached, const std::vector<TThemeVariable>& after) {
    std::vector<TThemeVariable> before = reached;
    const auto first = before.begin() + m_first;
    before.erase(first, first + static_cast<std::ptrdiff_t>(m_after.size()));
    before.insert(before.begin() + m_first, m_before.begin(), m_before.end());
    Keep(before, after);
  }

  // The change is already made when the command is pushed.
  void redo() override {
    if (m_pushed) m_document.Replay(m_first, static_cast<int>(m_before.size()), m_after);
    m_pushed = true;
  }
  void undo() override { m_document.Replay(m_first, static_cast<int>(m_after.size()), m_before); }

 private:
  void Keep(const std::vector<TThemeVariable>& before, const std::vector<TThemeVariable>& after) {
    const ListDifference difference = DifferenceOf(before, after);
    m_first = difference.first;
    m_before.assign(before.begin() + difference.first, before.begin() + difference.first + difference.oldCount);
    m_after.assign(after.begin() + difference.first, after.begin() + difference.first + difference.newCount);
  }

  ThemeVariables& m_document;
  int m_first = 0;
  std::vector<TThemeVariable> m_before;
  std::vector<TThemeVariable> m_after;
  bool m_pushed = false;
};

ListDifference DifferenceOf(const std::vector<TThemeVariable>& before, const std::vector<TThemeVariable>& after) {
  const std::size_t oldSize = before.size();
  const std::size_t newSize = after.size();
  std::size_t prefix = 0;
  while (prefix < oldSize && prefix < newSize && before[prefix] == after[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < oldSize - prefix && suffix < newSize - prefix &&
         before[oldSize - 1 - suffix] == after[newSize - 1 - suffix])
    ++suffix;
  return {static_cast<int>(prefix), static_cast<int>(oldSize - prefix - suffix), static_cast<int>(newSize - prefix - suffix)};
}

ThemeVariables::ThemeVariables(QObject* parent) : QObject(parent), m_rows(new VariableRows(*this)) {
  connect(&m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

// The history and the model go first, while the pairs they refer to still exist, and without
// telling anyone that the document's flag changed on the way out.
ThemeVariables::~ThemeVariables() {
  disconnect(&m_undo, nullptr, this, nullptr);
  m_undo.clear();
  delete m_rows;
}

bool ThemeVariables::IsCaseKeptKey(const QString& key) {
  static const char16_t* const kWholeKeys[] = {u"creator", u"description", u"name", u"flyout_message_download_info"};
  static const char16_t* const kKeyParts[] = {u"condition_key", u"text_small", u"text_large",
                                              u"flyouttable_spanning_contentvalue",
                                              u"flyouttable_spanning_contentkey", u"status_text_"};
  const QString lower = AsciiLower(key);
  for (const char16_t* whole : kWholeKeys)
    if (lower == QStringView(whole)) return true;
  for (const char16_t* part : kKeyParts)
    if (lower.contains(QStringView(part))) return true;
  return false;
}

QString ThemeVariables::GetVariable(const QString& key, int n) const { return ReadOccurrence(m_list, key, n); }

QString ThemeVariables::GetVariableRow(const QString& key, int n) const { return ReadOccurrence(RowPairs(), key, n); }

int ThemeVariables::RowOfOccurrence(const std::vector<TThemeVariable>& pairs, const QString& key, int n) const {
  int match = 0;
  for (std::size_t row = 0; row < pairs.size(); ++row) {
    if (!SameKey(pairs[row].key, key)) continue;
    if (match++ == n) return static_cast<int>(row);
  }
  return -1;
}

void ThemeVariables::SetVariable(const QString& key, const QString& value, bool create, int n) {
  Mutation mutation(*this);
  const int row = RowOfOccurrence(m_list, key, n);
  if (row >= 0) {
    StoreValue(row, value, false);
    return;
  }
  if (!create) return;
  for (int gap = CountVariable(key); gap < n; ++gap) AddVariable(key, QString(), true);
  AddVariable(key, value, true);
}

void ThemeVariables::SetVariableRow(const QString& key, const QString& value, int n) {
  Mutation mutation(*this);
  const int row = RowOfOccurrence(RowPairs(), key, n);
  if (row >= 0) StoreValue(row, value, true);
}

bool ThemeVariables::AddVariable(const QString& key, const QString& value, bool allowDuplicate) {
  if (!allowDuplicate && !IsRepeatingKey(key)) {
    for (const TThemeVariable& pair : m_list)
      if (SameKey(pair.key, key)) return false;
  }
  AppendVariable(key, value);
  return true;
}

int ThemeVariables::CountVariable(const QString& key) const {
  return static_cast<int>(
      std::count_if(m_list.begin(), m_list.end(), [&](const TThemeVariable& pair) { return SameKey(pair.key, key); }));
}

void ThemeVariables::DeleteVariable(const QString& pattern, int n) {
  Mutation mutation(*this);
  const QString lowerPattern = AsciiLower(pattern);
  std::vector<QString> keys;  // distinct qualifying key texts, in order of first appearance
  for (const TThemeVariable& pair : m_list) {
    if (!AsciiLower(pair.key).contains(lowerPattern)) continue;
    if (std::find(keys.begin(), keys.end(), pair.key) == keys.end()) keys.push_back(pair.key);
  }
  std::vector<int> marked;
  for (const QString& key : keys) {
    int number = 0;
    for (std::size_t row = 0; row < m_list.size(); ++row) {
      if (m_list[row].key != key) continue;
      if (n == -1 || number == n) marked.push_back(static_cast<int>(row));
      ++number;
    }
  }
  std::sort(marked.begin(), marked.end());
  for (auto it = marked.rbegin(); it != marked.rend(); ++it) RemovePair(*it);
  RenumberItemIds();
}

void ThemeVariables::RenumberItemIds() {
  // Occurrence i of each id key gets the value i, in the list and in what the key list shows.
  Mutation mutation(*this);
  for (const char16_t* idKey : kItemIdKeys) {
    const QString key = QString::fromUtf16(idKey);
    int number = 0;
    for (std::size_t row = 0; row < m_list.size(); ++row)
      if (SameKey(m_list[row].key, key)) StoreValue(static_cast<int>(row), QString::number(number++), true);
  }
}

void ThemeVariables::Clear() {
  Mutation mutation(*this);
  ReplaceList({});
}

void ThemeVariables::AppendVariable(const QString& key, const QString& value) {
  Mutation mutation(*this);
  InsertPair(RowCount(), {key, value});
}

TThemeVariable ThemeVariables::Row(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  return RowPairs()[static_cast<std::size_t>(row)];
}

void ThemeVariables::InsertRow(int row, const QString& key, const QString& value) {
  Mutation mutation(*this);
  InsertPair(std::clamp(row, 0, RowCount()), {key, value});
}

void ThemeVariables::RemoveRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  Mutation mutation(*this);
  RemovePair(row);
}

void ThemeVariables::ReplaceRow(int row, const QString& key, const QString& value) {
  if (row < 0 || row >= RowCount()) return;
  Mutation mutation(*this);
  ReplacePair(row, {key, value});
}

void ThemeVariables::SetRowValue(int row, const QString& value) {
  if (row < 0 || row >= RowCount()) return;
  Mutation mutation(*this);
  StoreValue(row, value, true);
}

int ThemeVariables::OccurrenceOfRow(int row) const {
  if (row < 0 || row >= RowCount()) return 0;
  const QString& key = m_list[static_cast<std::size_t>(row)].key;
  return static_cast<int>(std::count_if(m_list.begin(), m_list.begin() + row,
                                        [&](const TThemeVariable& above) { return SameKey(above.key, key); }));
}

void ThemeVariables::HoldRows() {
  m_snapshot = m_list;
  m_held = true;
}

void ThemeVariables::ReleaseRows() {
  if (!m_held) return;
  m_held = false;
  int first = -1;
  int last = -1;
  for (std::size_t row = 0; row < m_list.size(); ++row) {
    if (m_list[row] == m_snapshot[row]) continue;
    if (first < 0) first = static_cast<int>(row);
    last = static_cast<int>(row);
  }
  m_snapshot.clear();
  if (first >= 0 && !m_quietRows) emit m_rows->dataChanged(m_rows->index(first, 0), m_rows->index(last, VariableRows::kColumnCount - 1));
}

bool ThemeVariables::Modified() const { return !m_undo.isClean(); }

void ThemeVariables::SetModified(bool modified) {
  if (modified) m_undo.resetClean();
  else m_undo.setClean();
}

void ThemeVariables::SetOpening(bool opening) {
  if (opening == m_opening) return;
  m_opening = opening;
  // A file being read fills thousands of rows: the key list hears of it once, as a reset.
  if (opening) {
    ReleaseRows();
    m_rows->beginResetModel();
    m_quietRows = true;
  } else {
    m_quietRows = false;
    m_rows->endResetModel();
    ClearHistory();
    if (std::exchange(m_changedQuietly, false)) emit changed();
  }
}

void ThemeVariables::ClearHistory() { m_undo.clear(); }

void ThemeVariables::StoreValue(int row, const QString& value, bool showInRows) {
  TThemeVariable& pair = m_list[static_cast<std::size_t>(row)];
  const bool rowsFollow = !m_held || showInRows;
  if (pair.value != value) {
    pair.value = value;
    m_mutationChanged = true;
  } else if (!m_held || !showInRows || m_snapshot[static_cast<std::size_t>(row)].value == value) {
    return;
  }
  if (m_held && showInRows) m_snapshot[static_cast<std::size_t>(row)].value = value;
  if (rowsFollow) {
    const QModelIndex cell = m_rows->index(row, VariableRows::kValueColumn);
    if (!m_quietRows) emit m_rows->dataChanged(cell, cell);
  }
}

void ThemeVariables::InsertPair(int row, TThemeVariable pair) {
  // The snapshot follows appends (a drag creating a missing manual position) with the row empty,
  // as it was at the press; anything else would shift its rows, so it ends.
  if (m_held && row != RowCount()) ReleaseRows();
  if (!m_quietRows) m_rows->beginInsertRows({}, row, row);
  if (m_held) m_snapshot.push_back({pair.key, QString()});
  m_list.insert(m_list.begin() + row, std::move(pair));
  if (!m_quietRows) m_rows->endInsertRows();
  m_mutationChanged = true;
}

void ThemeVariables::RemovePair(int row) {
  ReleaseRows();
  if (!m_quietRows) m_rows->beginRemoveRows({}, row, row);
  m_list.erase(m_list.begin() + row);
  if (!m_quietRows) m_rows->endRemoveRows();
  m_mutationChanged = true;
}

void ThemeVariables::ReplacePair(int row, TThemeVariable pair) {
  if (m_list[static_cast<std::size_t>(row)] == pair && !m_held) return;
  if (m_held) m_snapshot[static_cast<std::size_t>(row)] = pair;
  m_list[static_cast<std::size_t>(row)] = std::move(pair);
  if (!m_quietRows) emit m_rows->dataChanged(m_rows->index(row, 0), m_rows->index(row, VariableRows::kColumnCount - 1));
  m_mutationChanged = true;
}

void ThemeVariables::ReplaceList(std::vector<TThemeVariable> pairs) {
  ReleaseRows();
  const ListDifference difference = DifferenceOf(m_list, pairs);
  if (difference.oldCount == 0 && difference.newCount == 0) return;
  ReplaceRange(difference.first, difference.oldCount,
               std::vector<TThemeVariable>(pairs.begin() + difference.first,
                                           pairs.begin() + difference.first + difference.newCount));
}

void ThemeVariables::ReplaceRange(int first, int count, std::vector<TThemeVariable> pairs) {
  ReleaseRows();
  m_mutationChanged = true;
  // The rows both share are changed in place, then the surplus removed or the shortfall
  // inserted, so the key list keeps its selection and scroll position where it can.
  const int newCount = static_cast<int>(pairs.size());
  const int common = std::min(count, newCount);
  if (count > newCount) {
    if (!m_quietRows) m_rows->beginRemoveRows({}, first + common, first + count - 1);
    m_list.erase(m_list.begin() + first + common, m_list.begin() + first + count);
    if (!m_quietRows) m_rows->endRemoveRows();
  } else if (newCount > count) {
    if (!m_quietRows) m_rows->beginInsertRows({}, first + common, first + newCount - 1);
    m_list.insert(m_list.begin() + first + common, pairs.begin() + common, pairs.end());
    if (!m_quietRows) m_rows->endInsertRows();
  }
  std::move(pairs.begin(), pairs.begin() + common, m_list.begin() + first);
  if (common > 0)
    if (!m_quietRows) emit m_rows->dataChanged(m_rows->index(first, 0), m_rows->index(first + common - 1, VariableRows::kColumnCount - 1));
}

void ThemeVariables::BeginStep(const QString& text) {
  if (m_stepDepth++ > 0) return;
  m_stepBefore = m_list;
  m_stepText = text;
}

void ThemeVariables::EndStep() {
  if (--m_stepDepth > 0) return;
  std::vector<TThemeVariable> before = std::move(m_stepBefore);
  m_stepBefore.clear();
  if (Recording()) Record(std::move(before), m_stepText);
}

void ThemeVariables::BeginMutation() {
  if (m_mutationDepth++ > 0) return;
  m_mutationChanged = false;
  if (m_stepDepth == 0 && Recording()) m_mutationBefore = m_list;
}

void ThemeVariables::EndMutation() {
  if (--m_mutationDepth > 0) return;
  std::vector<TThemeVariable> before = std::move(m_mutationBefore);
  m_mutationBefore.clear();
  if (!m_mutationChanged) return;
  m_mutationChanged = false;
  if (m_stepDepth == 0 && Recording()) Record(std::move(before), tr("Change"));
  // While a file is read, views hear of the result once, when the reading ends.
  if (m_quietRows) m_changedQuietly = true;
  else emit changed();
}

void ThemeVariables::BeginUpkeep() {
  if (m_upkeepDepth++ == 0) m_upkeepBefore = m_list;
}

void ThemeVariables::EndUpkeep() {
  if (--m_upkeepDepth > 0) return;
  std::vector<TThemeVariable> before = std::move(m_upkeepBefore);
  m_upkeepBefore.clear();
  // Inside an author's step the upkeep is part of that step; while a file is read there is no
  // history yet.
  if (m_stepDepth > 0 || m_opening || before == m_list) return;
  FoldIntoHistory(before);
}

void ThemeVariables::FoldIntoHistory(const std::vector<TThemeVariable>& before) {
  // Steps that could be redone lead on from the document before the upkeep; they no longer fit
  // it. A command pushed as obsolete drops them and is itself never kept.
  if (m_undo.index() < m_undo.count()) {
    auto* dropRedo = new QUndoCommand;
    dropRedo->setObsolete(true);
    m_undo.push(dropRedo);
  }
  const int index = m_undo.index();
  const auto* last = index > 0 ? dynamic_cast<const VariableChange*>(m_undo.command(index - 1)) : nullptr;
  if (last) {
    // The history owns its commands; this one is ours and changed only here.
    const_cast<VariableChange*>(last)->EndIn(before, m_list);
  } else {
    m_undo.clear();
  }
  // The state the file held (if it was this one) is gone until the document is written again.
  if (m_undo.isClean() || !last) m_undo.resetClean();
}

void ThemeVariables::Record(std::vector<TThemeVariable> before, const QString& text) {
  if (before == m_list) return;
  m_undo.push(new VariableChange(*this, before, m_list, text));
}

void ThemeVariables::Replay(int first, int count, const std::vector<TThemeVariable>& pairs) {
  m_replaying = true;
  {
    Mutation mutation(*this);
    ReplaceRange(first, count, pairs);
  }
  m_replaying = false;
}

QString AsciiLower(const QString& text) { return AsciiLowerText(text); }

}  // namespace kestrine::document

/*
 * Keeps the theme's pairs in two parallel sequences, m_list and the rows of the table model, and
 * finds a pair by key and occurrence number. Reads from either side share one helper, which folds
 * case and supplies the value for a missing occurrence. Additions and deletions use the same index
 * on both sides, so the sides must agree beforehand; row edits reach the list through
 * SyncVariablesFromList. Changes to the rows end in RowsChanged, which keeps the modified flag.
 */
#include "designer/document/theme_variables.h"

#include <algorithm>

#include "designer/document/key_text.h"
#include "designer/document/variable_rows.h"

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
    // Folding happens on reading, so the stored text keeps its case: a stored "Right" reads as
    // "right" unless the key is a case-kept one.
    if (match == n) return ThemeVariables::IsCaseKeptKey(key) ? pair.value : AsciiLower(pair.value);
    ++match;
  }
  return MissingValue(key);
}

}  // namespace

// The model makes this object its QObject parent and is deleted by QObject's destructor, after the
// members here are gone. It must therefore not call back into the document while being destroyed.
ThemeVariables::ThemeVariables(QObject* parent) : QObject(parent), m_rows(new VariableRows(*this)) {}

ThemeVariables::~ThemeVariables() = default;

const std::vector<TThemeVariable>& ThemeVariables::RowPairs() const { return m_rows->Pairs(); }

// The first table has to match the whole key, the second just a part of it: "name" keeps its case
// but a longer key containing "name" does not, while "additional_text_small" does through
// "text_small".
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

QString ThemeVariables::GetVariableRow(const QString& key, int n) const {
  return ReadOccurrence(m_rows->Pairs(), key, n);
}

void ThemeVariables::SetVariable(const QString& key, const QString& value, bool create, int n) {
  int count = 0;
  bool stored = false;
  for (TThemeVariable& pair : m_list) {
    if (!SameKey(pair.key, key)) continue;
    if (count == n) {
      pair.value = value;
      stored = true;
    }
    ++count;
  }
  if (stored || !create) return;
  // The loop above has counted the existing occurrences. With one present and n = 3, empty
  // occurrences 1 and 2 are added and the value becomes occurrence 3. Duplicates are allowed
  // because AddVariable would otherwise refuse a second occurrence of a unique key.
  for (int gap = count; gap < n; ++gap) AddVariable(key, QString(), true);
  AddVariable(key, value, true);
}

void ThemeVariables::SetVariableRow(const QString& key, const QString& value, int n) {
  int count = 0;
  const auto& rows = m_rows->Pairs();
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (!SameKey(rows[row].key, key)) continue;
    if (count++ == n) {
      m_rows->SetValue(static_cast<int>(row), value);
      return;
    }
  }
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
  const auto& rows = m_rows->Pairs();
  const QString lowerPattern = AsciiLower(pattern);
  std::vector<QString> keys;  // distinct qualifying key texts, in order of first appearance
  for (const TThemeVariable& row : rows) {
    if (!AsciiLower(row.key).contains(lowerPattern)) continue;
    if (std::find(keys.begin(), keys.end(), row.key) == keys.end()) keys.push_back(row.key);
  }
  std::vector<int> marked;
  // Counting restarts for each distinct key text, so pattern "additional_text_id" with n = 1
  // removes the second small id and the second large id.
  for (const QString& key : keys) {
    int number = 0;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      if (rows[row].key != key) continue;
      if (n == -1 || number == n) marked.push_back(static_cast<int>(row));
      ++number;
    }
  }
  // The marks were gathered key by key and are not in row order. Removing from the highest index
  // down keeps the remaining ones valid: with 2 and 5 marked, row 2 is still row 2 after 5 has
  // gone.
  std::sort(marked.begin(), marked.end());
  for (auto it = marked.rbegin(); it != marked.rend(); ++it) {
    m_rows->Remove(*it);
    if (*it < static_cast<int>(m_list.size())) m_list.erase(m_list.begin() + *it);
  }
  RenumberItemIds();
}

void ThemeVariables::RenumberItemIds() {
  // Occurrence i of each id key gets the value i, on both sides. One pass per key and side gives
  // the same result as setting the occurrences one by one.
  for (const char16_t* idKey : kItemIdKeys) {
    const QString key = QString::fromUtf16(idKey);
    int number = 0;
    const auto& rows = m_rows->Pairs();
    for (std::size_t row = 0; row < rows.size(); ++row) {
      if (!SameKey(rows[row].key, key)) continue;
      const QString id = QString::number(number++);
      // Ids that are already right are skipped, since SetValue would report a change and mark the
      // document modified.
      if (rows[row].value != id) m_rows->SetValue(static_cast<int>(row), id);
    }
    number = 0;
    for (TThemeVariable& pair : m_list)
      if (SameKey(pair.key, key)) pair.value = QString::number(number++);
  }
}

void ThemeVariables::SyncVariablesFromList() {
  m_list.clear();
  for (const TThemeVariable& row : m_rows->Pairs())
    m_list.push_back({AsciiLower(row.key), IsCaseKeptKey(row.key) ? row.value : AsciiLower(row.value)});
}

void ThemeVariables::Clear() {
  m_list.clear();
  m_rows->Reset({});
}

void ThemeVariables::AppendVariable(const QString& key, const QString& value) {
  // The list is extended first, so a slot reached through the row insertion already finds the pair
  // there.
  m_list.push_back({key, value});
  m_rows->Append({key, value});
}

int ThemeVariables::RowCount() const { return static_cast<int>(m_rows->Pairs().size()); }

TThemeVariable ThemeVariables::Row(int row) const {
  if (row < 0 || row >= RowCount()) return {};
  return m_rows->Pairs()[static_cast<std::size_t>(row)];
}

void ThemeVariables::InsertRow(int row, const QString& key, const QString& value) { m_rows->Insert(row, {key, value}); }

void ThemeVariables::RemoveRow(int row) { m_rows->Remove(row); }

void ThemeVariables::ReplaceRow(int row, const QString& key, const QString& value) {
  m_rows->Replace(row, {key, value});
}

int ThemeVariables::OccurrenceOfRow(int row) const {
  const auto& rows = m_rows->Pairs();
  if (row < 0 || row >= static_cast<int>(rows.size())) return 0;
  const QString& key = rows[static_cast<std::size_t>(row)].key;
  // The row itself is not counted: for the keys a, b, a, row 2 is occurrence 1.
  return static_cast<int>(std::count_if(rows.begin(), rows.begin() + row,
                                        [&](const TThemeVariable& above) { return SameKey(above.key, key); }));
}

void ThemeVariables::RowsChanged() {
  if (m_opening) return;
  // The flag is set before the signal, so slots already see the document as modified.
  m_modified = true;
  emit rowsEdited();
}

QString AsciiLower(const QString& text) { return AsciiLowerText(text); }

}  // namespace kestrine::document

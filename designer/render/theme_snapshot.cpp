/*
 * Indexes theme variables under their lower-cased keys, so that a lookup costs one hash access.
 * The constructor passes the list through Add, whose call order sets the row numbers; Get, Count
 * and RowOfOccurrence then read through Find, and Number through Get.
 */
#include "designer/render/theme_snapshot.h"

#include "designer/model/key_text.h"
#include "designer/model/lenient_number.h"
#include "designer/model/theme_variables.h"

namespace kestrine::canvas {

using document::AsciiLowerText;

ThemeSnapshot::ThemeSnapshot(const document::ThemeVariables& variables) {
  m_byKey.reserve(static_cast<qsizetype>(variables.List().size()));
  for (const document::TThemeVariable& variable : variables.List()) Add(variable.key, variable.value);
}

void ThemeSnapshot::Add(const QString& key, const QString& value) {
  Occurrences& entry = m_byKey[AsciiLowerText(key)];
  if (entry.values.empty()) entry.key = key;
  entry.values.push_back(value);
  // m_size counts across all keys: for the list a, b, A the entry "a" holds rows 0 and 2.
  entry.rows.push_back(m_size++);
}

const ThemeSnapshot::Occurrences* ThemeSnapshot::Find(QStringView key) const {
  const auto found = m_byKey.constFind(AsciiLowerText(key));
  return found == m_byKey.cend() ? nullptr : &found.value();
}

QString ThemeSnapshot::Get(QStringView key, int n) const {
  const Occurrences* entry = Find(key);
  if (!entry || n < 0 || static_cast<std::size_t>(n) >= entry->values.size()) {
    return document::MissingValue(key);
  }
  // Decided once per key, from its first spelling, and kept for later reads; caseKept is mutable
  // because Get is const.
  if (entry->caseKept < 0) entry->caseKept = document::ThemeVariables::IsCaseKeptKey(entry->key) ? 1 : 0;
  const QString& value = entry->values[n];
  return entry->caseKept ? value : AsciiLowerText(value);
}

int ThemeSnapshot::Number(QStringView key, int n) const { return ReadLenientNumber(Get(key, n)); }

int ThemeSnapshot::Count(QStringView key) const {
  const Occurrences* entry = Find(key);
  return entry ? static_cast<int>(entry->values.size()) : 0;
}

int ThemeSnapshot::RowOfOccurrence(QStringView key, int n) const {
  const Occurrences* entry = Find(key);
  const std::vector<int>* rows = entry ? &entry->rows : nullptr;
  if (!rows || rows->empty()) return 0;
  // With rows 4 and 9, n = 5 gives 9 and n = -1 gives 4.
  return (*rows)[n < 0 ? 0 : std::min(static_cast<std::size_t>(n), rows->size() - 1)];
}

}  // namespace kestrine::canvas

// The canonical order of a theme, the order theme.xml is written in: keys without "_" first,
// then the general groups alphabetically, then the extra objects (text objects before pictures;
// within each, docked before undocked), every object's keys together with its id leading.
//
// The order is reached by a fixed procedure rather than by comparing pairs, so that a theme
// re-saved by any copy of the designer keeps every line where it was: sort the distinct keys by a
// prefixed form, walk them group by group and emit each group record by record, then rebuild both
// list from the emitted pairs. Values are re-read through the document's reading rules, so
// they come out lower-cased unless their case is kept, and a missing colour occurrence comes out white.
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>

#include "designer/model/key_text.h"
#include "designer/model/theme_variables.h"
#include "designer/model/value_case.h"
#include "designer/model/variable_rows.h"

namespace kestrine::document {

namespace {

struct SortEntry {
  QString key;    // the key as written
  QString order;  // prefixed, lower-case form it is sorted by
};

// The sort prefix of a key. Extra-object keys get up to four prefixes, tested one after another
// on the growing text, so that the id of a docked object sorts before its other keys, and both
// before the undocked id and keys; text objects ("_text") sort before pictures.
QString SortPrefix(const QString& key) {
  if (!key.contains(u'_')) return QStringLiteral("aaaa");
  if (AsciiLowerText(QStringView(key).left(10)) != u"additional") return QStringLiteral("aaa");
  static const char16_t* const kText[] = {u"adx", u"abx", u"acx", u"aax"};
  static const char16_t* const kPicture[] = {u"bdx", u"bbx", u"bcx", u"bax"};
  const char16_t* const* prefixes = key.contains(u"_text") ? kText : kPicture;
  QString text = key;
  const auto has = [&](const char16_t* part) { return text.contains(QStringView(part)); };
  if (!has(u"_small") && !has(u"_id")) text.prepend(QStringView(prefixes[0]));
  if (!has(u"_large") && !has(u"_id")) text.prepend(QStringView(prefixes[1]));
  if (has(u"_id") && !has(u"_small")) text.prepend(QStringView(prefixes[2]));
  if (has(u"_id") && !has(u"_large")) text.prepend(QStringView(prefixes[3]));
  return text.left(text.size() - key.size());
}

// Distinct row keys (exact text) in order of first appearance, sorted by their prefixed form.
std::vector<SortEntry> SortedKeys(const std::vector<TThemeVariable>& rows, const std::function<void(int)>& progress) {
  std::vector<SortEntry> entries;
  QSet<QString> seen;
  for (const TThemeVariable& row : rows) {
    if (seen.contains(row.key)) continue;
    seen.insert(row.key);
    entries.push_back({row.key, {}});
  }
  progress(2);
  for (SortEntry& entry : entries) entry.order = AsciiLowerText(SortPrefix(entry.key) + entry.key);
  progress(3);
  // An exchange sort that swaps only when the first is strictly greater: keys that differ only
  // in letter case keep the (unstable) order this gives them, the order theme files hold them in.
  for (std::size_t i = 0; i < entries.size(); ++i)
    for (std::size_t j = i + 1; j < entries.size(); ++j)
      if (entries[j].order < entries[i].order) std::swap(entries[i], entries[j]);
  progress(4);
  return entries;
}

// Group of a key for emitting: the text before its first "_" in lower case; extra objects are
// grouped by family and mode instead.
struct KeyGroup {
  QString name;
  QString family;  // "additional_text" / "additional_image" for object groups, else empty
  bool docked = false;

  bool Contains(const QString& key) const {
    const QString lower = AsciiLowerText(key);
    if (family.isEmpty()) return lower.startsWith(name);
    return lower.startsWith(family) && lower.contains(u"_small") == docked;
  }
};

KeyGroup GroupOf(const QString& key) {
  const QString lower = AsciiLowerText(key);
  KeyGroup group{lower.left(lower.indexOf(u'_')), {}, false};
  if (!group.name.startsWith(u"additional") || group.name.size() < 10) return group;
  for (const QString& family : {QStringLiteral("additional_text"), QStringLiteral("additional_image")}) {
    if (lower.left(family.size()) != family) continue;
    group.family = family;
    group.docked = lower.contains(u"_small");
    group.name = family + (group.docked ? QStringLiteral("_docked") : QStringLiteral("_undocked"));
    break;
  }
  return group;
}

// The list side indexed by folded key, so that re-reading every occurrence costs one pass.
class OccurrenceIndex {
 public:
  explicit OccurrenceIndex(const std::vector<TThemeVariable>& list) {
    for (const TThemeVariable& pair : list) m_values[AsciiLowerText(pair.key)].push_back(&pair.value);
  }
  int Count(const QString& key) const {
    auto it = m_values.constFind(AsciiLowerText(key));
    return it == m_values.constEnd() ? 0 : static_cast<int>(it->size());
  }
  QString Get(const QString& key, int n) const {
    auto it = m_values.constFind(AsciiLowerText(key));
    if (it == m_values.constEnd() || n >= static_cast<int>(it->size())) return MissingValue(key);
    const QString& value = *(*it)[static_cast<std::size_t>(n)];
    return ReadBackValue(key, value);
  }

 private:
  QHash<QString, std::vector<const QString*>> m_values;
};

// Which records a key of a general group belongs to: the docked and the undocked pieces of one
// group (background pictures, manual mailbox positions) are separate lists of their own length.
enum KeyMode { kDocked, kUndocked, kNeither, kModes };

KeyMode ModeOf(const QString& key) {
  const QString lower = AsciiLowerText(key);
  if (lower.contains(u"_small")) return kDocked;
  if (lower.contains(u"_large")) return kUndocked;
  return kNeither;
}

// Emits the span [first, last] of one group record by record. A group holds as many records as
// its most repeated key has occurrences, so no occurrence is ever dropped; a key that has fewer
// is filled up with what reading its missing occurrence gives (empty, white for a colour), which
// restores the rule that every object carries every key of its family. An extra object's keys
// are all one list; a general group's docked and undocked keys are counted apart, so that three
// docked background pictures do not give the single undocked one two empty companions.
void EmitGroup(const std::vector<SortEntry>& keys, std::size_t first, std::size_t last, const KeyGroup& group,
               const OccurrenceIndex& index, std::vector<TThemeVariable>& pairs) {
  const auto modeOf = [&](const QString& key) { return group.family.isEmpty() ? ModeOf(key) : kNeither; };
  std::array<int, kModes> recordsOfMode{};
  int records = 0;
  for (std::size_t k = first; k <= last; ++k) {
    const int count = index.Count(keys[k].key);
    int& modeRecords = recordsOfMode[modeOf(keys[k].key)];
    modeRecords = std::max(modeRecords, count);
    records = std::max(records, count);
  }
  for (int record = 0; record < records; ++record)
    for (std::size_t k = first; k <= last; ++k)
      if (record < recordsOfMode[modeOf(keys[k].key)])
        pairs.push_back({keys[k].key, index.Get(keys[k].key, record)});
}

// Walks the sorted keys group by group and emits each group record by record: all keys of
// occurrence 0, then of occurrence 1, ..., the id key first.
std::vector<TThemeVariable> EmitPairs(std::vector<SortEntry>& keys, const OccurrenceIndex& index,
                                      std::size_t expectedPairs) {
  std::vector<TThemeVariable> pairs;
  pairs.reserve(expectedPairs);
  QString previousGroup;
  std::size_t i = 0;
  while (i < keys.size()) {
    const QString key = keys[i].key;
    if (!key.contains(u'_')) {
      pairs.push_back({key, index.Get(key, 0)});
      ++i;
      continue;
    }
    const KeyGroup group = GroupOf(key);
    if (group.name == previousGroup) {
      ++i;
      continue;
    }
    previousGroup = group.name;
    std::size_t last = i;
    while (last + 1 < keys.size() && group.Contains(keys[last + 1].key)) ++last;
    for (std::size_t k = i; k <= last; ++k)
      if (AsciiLowerText(keys[k].key).contains(u"_id_")) std::swap(keys[k], keys[i]);
    EmitGroup(keys, i, last, group, index, pairs);
    i = last + 1;
  }
  return pairs;
}

}  // namespace

void ThemeVariables::SortVariables(const std::function<void(int)>& progress) {
  Mutation mutation(*this);
  const auto report = [&](int step) {
    if (progress) progress(step);
  };
  report(1);
  std::vector<SortEntry> keys = SortedKeys(m_list, report);
  report(5);
  std::vector<TThemeVariable> pairs = EmitPairs(keys, OccurrenceIndex(m_list), m_list.size());
  report(6);

  // Rebuild the list as AddVariable would one pair at a time: a repeated unique key is dropped,
  // background pieces may repeat. The folded-key set replaces AddVariable's linear walk. The
  // pairs kept move up in place: a second list would cost a large theme its size once more.
  std::size_t kept = 0;
  QSet<QString> present;
  const std::size_t total = pairs.size();
  int shown = 6;
  for (std::size_t done = 0; done < total; ++done) {
    TThemeVariable& pair = pairs[done];
    const QString folded = AsciiLowerText(pair.key);
    const bool repeats = pair.key.contains(u"background_") || IsRepeatingKey(pair.key);
    if (!repeats && present.contains(folded)) continue;
    present.insert(folded);
    if (kept != done) pairs[kept] = std::move(pair);
    ++kept;
    const int step = 6 + static_cast<int>(4 * (done + 1) / total);
    if (step != shown) report(shown = step);
  }
  pairs.erase(pairs.begin() + static_cast<std::ptrdiff_t>(kept), pairs.end());
  ReplaceList(std::move(pairs));
  if (shown != 10) report(10);
  RenumberItemIds();
}

}  // namespace kestrine::document

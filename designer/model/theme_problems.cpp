/*
 * Checks a theme's pairs without drawing anything and returns each finding as a translated line
 * with the row it concerns. The checks take the pairs from RowPairs and number repeated keys with
 * Occurrences, so a message can say which item is meant. SaveProblems joins the missing files and
 * the values that do not read back; UnknownConditionValues is not part of it and has to be called
 * separately. The document is taken as const throughout, so a check leaves no undo step.
 */
#include "designer/model/theme_problems.h"

#include <QObject>
#include <QRegularExpression>

#include <algorithm>
#include <map>

#include "designer/model/key_text.h"
#include "designer/model/placeholders.h"
#include "designer/model/theme_files.h"
#include "designer/model/value_round_trip.h"

namespace kestrine::document {
namespace {

// What kind of file a key names, for the message.
QString FileKind(const QString& key) {
  const QString lower = AsciiLowerText(key);
  if (lower.startsWith(u"sound_")) return QObject::tr("sound");
  if (lower == u"thumbnail") return QObject::tr("thumbnail");
  return QObject::tr("picture");
}

// The key and, for an extra item, which item: "(additional_imageurl_small, item 3)".
QString WhereNamed(const QString& key, int n) {
  if (!AsciiLowerText(key).startsWith(u"additional_")) return QStringLiteral("(%1)").arg(key);
  // Occurrences count from 0 and messages from 1, so n = 2 is shown as item 3.
  return QObject::tr("(%1, item %2)").arg(key).arg(n + 1);
}

// Each row's occurrence number of its key.
std::vector<int> Occurrences(const std::vector<TThemeVariable>& pairs) {
  std::vector<int> occurrence(pairs.size());
  std::map<QString, int> seen;
  // A key not met before starts at 0 in the map, and the postfix increment hands out the count
  // before this row. Keys are lowered first, so the rows a, b, A get 0, 0, 1.
  for (std::size_t row = 0; row < pairs.size(); ++row) occurrence[row] = seen[AsciiLowerText(pairs[row].key)]++;
  return occurrence;
}

bool IsKnownConditionValue(const QString& token) {
  // "%env_NAME%" stands for any environment variable.
  static const QRegularExpression environment(QStringLiteral("^%env_[^%]+%$"));
  // Letter case counts, here and in the comparison below. "%env_HOME%" matches; "%ENV_HOME%" and
  // the nameless "%env_%" do not match this pattern.
  if (environment.match(token).hasMatch()) return true;
  const QStringList entries = texts::ConditionPlaceholderEntries();
  return std::any_of(entries.begin(), entries.end(),
                     [&](const QString& entry) { return texts::TokenOfEntry(entry) == token; });
}

}  // namespace

int FaultCount(const ThemeProblems& problems) {
  return static_cast<int>(
      std::count_if(problems.begin(), problems.end(), [](const ThemeProblem& problem) { return !problem.note; }));
}

QString FaultCountText(int faults) {
  return faults == 1 ? QObject::tr("1 problem") : QObject::tr("%1 problems").arg(faults);
}

QString ItemName(const QString& key, int n) {
  const QString lower = AsciiLowerText(key);
  QString kind;
  // Only the start of the key decides the kind, and n is the occurrence of that one key, so small
  // and large keys are numbered apart. "additional_imageurl_large" at n = 0 gives "picture 1 in
  // undocked mode".
  if (lower.startsWith(u"additional_text")) kind = QObject::tr("text %1");
  else if (lower.startsWith(u"additional_image")) kind = QObject::tr("picture %1");
  else return {};
  QString name = kind.arg(n + 1);
  if (lower.endsWith(u"_large")) name += QObject::tr(" in undocked mode");
  return name;
}

ThemeProblems MissingThemeFiles(const ThemeVariables& document, const QString& themeFolder) {
  ThemeProblems problems;
  const std::vector<TThemeVariable>& pairs = document.RowPairs();
  const std::vector<int> occurrence = Occurrences(pairs);
  for (std::size_t row = 0; row < pairs.size(); ++row) {
    for (const QString& file : FilesNamedBy(pairs[row])) {
      if (HoldsThemeFile(themeFolder, file)) continue;
      // One arg call fills all three places at once, so a "%3" inside a file name is not taken for
      // a placeholder.
      problems.push_back({QObject::tr("missing %1 %2 %3")
                              .arg(FileKind(pairs[row].key), file, WhereNamed(pairs[row].key, occurrence[row])),
                          false, static_cast<int>(row)});
    }
  }
  return problems;
}

ThemeProblems UnknownConditionValues(const ThemeVariables& document) {
  ThemeProblems problems;
  const std::vector<TThemeVariable>& pairs = document.RowPairs();
  const std::vector<int> occurrence = Occurrences(pairs);
  for (std::size_t row = 0; row < pairs.size(); ++row) {
    const QString lower = AsciiLowerText(pairs[row].key);
    const bool conditionKey = lower.startsWith(u"additional_") && (lower.endsWith(u"_condition_key_small") ||
                                                                   lower.endsWith(u"_condition_key_large"));
    // An empty value is passed over, not reported as unknown.
    if (!conditionKey || pairs[row].value.isEmpty() || IsKnownConditionValue(pairs[row].value)) continue;
    problems.push_back({QObject::tr("condition of %1 names no known value").arg(ItemName(pairs[row].key, occurrence[row])),
                        false, static_cast<int>(row)});
  }
  return problems;
}

bf::Result<ThemeProblems> ValuesNotReadBack(const ThemeVariables& document, const ThemeReader& reader) {
  const std::vector<TThemeVariable>& pairs = document.RowPairs();
  const bf::Result<std::vector<int>> changed = PairsNotReadBack(pairs, reader);
  // A failed read-back is handed on as its status, so the caller can tell it from a theme with no
  // such values.
  if (!changed) return changed.status();
  const std::vector<int> occurrence = Occurrences(pairs);
  ThemeProblems problems;
  // The numbers returned are indexes into pairs, so they serve both to look up the key and as the
  // problem's row.
  for (const int row : *changed) {
    const QString& key = pairs[static_cast<std::size_t>(row)].key;
    const QString item = ItemName(key, occurrence[static_cast<std::size_t>(row)]);
    // A key outside the extra items stands alone, as "description"; the second
    // "additional_text_small" becomes "additional_text_small (text 2)".
    const QString what = item.isEmpty() ? key : QStringLiteral("%1 (%2)").arg(key, item);
    problems.push_back({QObject::tr("value of %1 cannot be read back unchanged").arg(what), false, row});
  }
  return problems;
}

ThemeProblems SaveProblems(const ThemeVariables& document, const QString& themeFolder, const ThemeReader& reader) {
  ThemeProblems problems = MissingThemeFiles(document, themeFolder);
  if (!reader) return problems;
  const bf::Result<ThemeProblems> values = ValuesNotReadBack(document, reader);
  // A reader that cannot be asked here has just read the theme's file; nothing more to name.
  if (values) problems.insert(problems.end(), values->begin(), values->end());
  return problems;
}

QString ProblemLines(const ThemeProblems& problems) {
  QStringList lines;
  for (const ThemeProblem& problem : problems) lines << problem.text;
  // No line break follows the last line, and an empty list gives an empty text.
  return lines.join(u'\n');
}

}  // namespace kestrine::document

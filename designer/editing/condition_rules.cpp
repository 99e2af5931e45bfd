/*
 * Turns the condition settings of a theme object into list positions and texts for a dialog, and
 * back into the nine document variables that hold them. ReadConditionVariables feeds
 * LoadCondition, and StoreCondition feeds WriteConditionVariables; between the two, CheckCondition
 * judges the boxes and DescribeCondition puts them into a sentence. The fixed entry lists tie both
 * directions together: their texts carry the stored tokens, and some of their positions have a
 * meaning of their own. No state is kept here, so each call works from its arguments and the
 * constant lists.
 */
#include "designer/editing/condition_rules.h"

#include "designer/editing/object_properties.h"
#include "designer/model/placeholders.h"
#include "designer/model/theme_variables.h"

namespace kestrine::texts {
namespace {

using document::AsciiLower;
using document::ThemeVariables;

// Runs parallel to kFunctionValues: position 1 is stored as "show" and position 2 as "hide", so
// the two arrays must change together.
constexpr const char* kFunctions[] = {"", "Show if condition is true", "Hide if condition is true"};
constexpr const char* kFunctionValues[] = {"", "show", "hide"};
// Each text is the stored token, a space and the description in parentheses. TokenOfChoice and
// DescriptionOfChoice cut it apart there, so a new entry has to keep this form.
constexpr const char* kFactors[] = {"", "+ (plus)", "- (minus)", "* (multiply)", "% (modulo)", "/ (division)"};
constexpr const char* kOperators[] = {"",
                                      "= (equals)",
                                      "< (is lower than)",
                                      "> (is greater than)",
                                      "!= (is not equal)",
                                      "between (is between)"};
// Unlike the other lists this one has no empty entry: position 0 is the real choice "default", and
// no choice is -1.
constexpr const char* kCursors[] = {"default",   "hand",      "crosshair", "move",      "text",
                                    "wait",      "help",      "e-resize",  "n-resize",  "s-resize",
                                    "w-resize",  "ne-resize", "nw-resize", "se-resize", "sw-resize"};
// The status words stand for the digits 0 to 3, the permanent-error words for 0 and 1.
constexpr const char* kStatusWords[] = {"Ready", "Queued", "Updating", "Error"};
// Position is the stored digit here and in kStatusWords, so reordering the words would change what
// existing themes show.
constexpr const char* kPermanentErrorWords[] = {"No Permanent Error", "Permanent Error"};

struct OnClickAction {
  const char* token;
  const char* meaning;
};
constexpr OnClickAction kOnClickActions[] = {
    {"%flyout%", "Opens the flyout of the mailbox"},
    {"%checknow%", "Checks the mailboxes now"},
    {"%mailclient%", "Opens the mail program"},
};

// Positions in kOperators (between) and kFactors (modulo, division). They must follow any
// reordering of those arrays; between and division share the number 5 only because they index
// different lists.
constexpr int kBetweenEntry = 5;
constexpr int kModuloEntry = 4;
constexpr int kDivisionEntry = 5;

template <std::size_t N>
QStringList ListOf(const char* const (&texts)[N]) {
  QStringList list;
  for (const char* text : texts) list << QString::fromLatin1(text);
  return list;
}

// The keys of the nine variables, in the order they are stored.
}  // namespace

// The result is filled by position, so the order here must match the fields of ConditionKeys; two
// swapped texts would still compile and silently exchange two variables.
ConditionKeys KeysOf(const ConditionTarget& target) {
  const auto key = [&](const char* name) { return target.prefix + QLatin1String(name) + target.suffix; };
  return {key("condition"),       key("condition_key"),   key("condition_key_factor"),
          key("condition_key_factor_value"), key("condition_operator"), key("condition_value"),
          key("condition_value2"), key("onmouseover_cursor"), key("onclick")};
}

namespace {

// Every condition variable is written through here, so both setters get the same key, value and
// occurrence.
void Write(ThemeVariables& document, const QString& key, const QString& value, int n) {
  document.SetVariable(key, value, false, n);
  document.SetVariableRow(key, value, n);
}

// Shows a stored digit as its word when the tested value is the status or the error flag.
template <std::size_t N>
QString DigitToWord(const QString& value, const char* const (&words)[N]) {
  bool number = false;
  const int digit = value.toInt(&number);
  // Only a single digit within the list is translated: with the status words "2" becomes
  // "Updating", while "7", "02" or free text is shown as stored.
  return number && value.size() == 1 && digit >= 0 && digit < static_cast<int>(N) ? QString::fromLatin1(words[digit])
                                                                                  : value;
}

// The way back from DigitToWord, ignoring letter case: "updating" gives "2". Text that is none of
// the words passes through unchanged, so a typed digit or placeholder survives.
template <std::size_t N>
QString WordToDigit(const QString& value, const char* const (&words)[N]) {
  const QString lower = value.toLower();
  for (std::size_t i = 0; i < N; ++i)
    if (lower == QString::fromLatin1(words[i]).toLower()) return QString::number(i);
  return value;
}

QString ShownValue(const QString& value, int ifEntry) {
  if (IsStatusEntry(ifEntry)) return DigitToWord(value, kStatusWords);
  if (IsPermanentErrorEntry(ifEntry)) return DigitToWord(value, kPermanentErrorWords);
  return value;
}

QString StoredValueOf(const QString& value, int ifEntry) {
  if (IsStatusEntry(ifEntry)) return WordToDigit(value, kStatusWords);
  if (IsPermanentErrorEntry(ifEntry)) return WordToDigit(value, kPermanentErrorWords);
  return value;
}

// The last entry that matches, or the empty entry. An empty stored text selects the empty entry
// (it would otherwise match every entry and load as the last one).
template <class Match>
int LastMatching(const QStringList& entries, const QString& stored, Match match) {
  if (stored.isEmpty()) return 0;
  // Runs from the end so that the last match wins, and stops before position 0, which is the
  // result when nothing matches.
  for (qsizetype i = entries.size() - 1; i > 0; --i)
    if (match(entries[i], stored)) return static_cast<int>(i);
  return 0;
}

// Position 0, a negative one and one past the end all give an empty text, so callers can pass a
// box's position unchecked.
QString EntryAt(const QStringList& entries, int index) { return index > 0 && index < entries.size() ? entries[index] : QString(); }

}  // namespace

QStringList FunctionEntries() { return ListOf(kFunctions); }
// The empty entry in front shifts the placeholders by one: the first of them is entry 1, and 0
// means nothing chosen.
QStringList IfEntries() { return QStringList{QString()} + ConditionPlaceholderEntries(); }
QStringList FactorEntries() { return ListOf(kFactors); }
QStringList OperatorEntries() { return ListOf(kOperators); }
QStringList CursorEntries() { return ListOf(kCursors); }
QStringList ValueEntries(int ifEntry) {
  return IsPermanentErrorEntry(ifEntry) ? ListOf(kPermanentErrorWords) : ListOf(kStatusWords);
}
QStringList SecondValueEntries() { return ListOf(kStatusWords); }

QStringList OnClickEntries() {
  QStringList entries;
  for (const OnClickAction& action : kOnClickActions) entries << QString::fromLatin1(action.token);
  return entries;
}

QString OnClickMeaning(const QString& action) {
  for (const OnClickAction& known : kOnClickActions)
    if (action == QLatin1String(known.token)) return QString::fromLatin1(known.meaning);
  return {};
}

// Cuts before the first " (": "!= (is not equal)" gives "!=". An entry without a description is
// returned whole.
QString TokenOfChoice(const QString& entry) {
  const qsizetype open = entry.indexOf(QStringLiteral(" ("));
  return open < 0 ? entry : entry.left(open);
}

QString DescriptionOfChoice(const QString& entry) {
  const qsizetype open = entry.indexOf(u'(');
  const qsizetype close = entry.lastIndexOf(u')');
  // Takes what lies between the first "(" and the last ")": in "% (modulo)" they are at 2 and 9,
  // so six characters from 3 give "modulo".
  return open < 0 || close < open ? QString() : entry.mid(open + 1, close - open - 1);
}

bool IsStatusEntry(int ifEntry) { return EntryAt(IfEntries(), ifEntry).startsWith(QLatin1String("%ms%")); }
bool IsPermanentErrorEntry(int ifEntry) { return EntryAt(IfEntries(), ifEntry).startsWith(QLatin1String("%mpe%")); }
bool IsBetween(int op) { return op == kBetweenEntry; }

ConditionVariables ReadConditionVariables(const ThemeVariables& document, const ConditionTarget& target) {
  const ConditionKeys keys = KeysOf(target);
  const int n = target.n;
  return {document.GetVariable(keys.condition, n), document.GetVariable(keys.key, n),
          document.GetVariable(keys.factor, n),    document.GetVariable(keys.factorValue, n),
          document.GetVariable(keys.op, n),        document.GetVariable(keys.value, n),
          document.GetVariable(keys.value2, n),    document.GetVariable(keys.cursor, n),
          // A program path keeps its letter case: file names are case-sensitive here.
          canvas::StoredValue(document, keys.onclick, n)};
}

// Writes all nine variables, empty ones included, so a cleared box replaces the value stored
// before.
void WriteConditionVariables(ThemeVariables& document, const ConditionTarget& target,
                             const ConditionVariables& variables) {
  const ConditionKeys keys = KeysOf(target);
  const int n = target.n;
  Write(document, keys.condition, variables.condition, n);
  Write(document, keys.key, variables.key, n);
  Write(document, keys.factor, variables.factor, n);
  Write(document, keys.factorValue, variables.factorValue, n);
  Write(document, keys.op, variables.op, n);
  Write(document, keys.value, variables.value, n);
  Write(document, keys.value2, variables.value2, n);
  Write(document, keys.cursor, variables.cursor, n);
  Write(document, keys.onclick, variables.onclick, n);
}

// Cursor and click action are independent of the condition and stay; the remaining boxes return to
// their defaults.
ConditionBoxes RemoveCondition(const ConditionBoxes& boxes) {
  ConditionBoxes removed;
  removed.cursor = boxes.cursor;
  removed.onclick = boxes.onclick;
  return removed;
}

ConditionBoxes LoadCondition(const ConditionVariables& variables) {
  ConditionBoxes boxes;
  if (variables.condition == u"show") boxes.function = 1;
  if (variables.condition == u"hide") boxes.function = 2;
  // The entry and the operator have to be found before the values: ifEntry decides whether a digit
  // is shown as a word, and op whether the second value is shown at all.
  boxes.ifEntry = LastMatching(IfEntries(), variables.key,
                               [](const QString& entry, const QString& token) { return entry.contains(token); });
  boxes.factor = LastMatching(FactorEntries(), variables.factor,
                              [](const QString& entry, const QString& text) { return entry.contains(text); });
  boxes.factorValue = variables.factorValue;
  boxes.op = LastMatching(OperatorEntries(), variables.op,
                          [](const QString& entry, const QString& text) { return entry.startsWith(text); });
  boxes.value = ShownValue(variables.value, boxes.ifEntry);
  boxes.value2 = IsBetween(boxes.op) ? ShownValue(variables.value2, boxes.ifEntry) : QString();
  // An empty or unknown cursor gives -1, which StoreCondition writes back as an empty text.
  boxes.cursor = static_cast<int>(CursorEntries().indexOf(variables.cursor.toLower()));
  boxes.onclick = variables.onclick;
  return boxes;
}

ConditionVariables StoreCondition(const ConditionBoxes& boxes) {
  ConditionVariables variables;
  // The bounds check keeps a position outside the list from reading past kFunctionValues;
  // condition then stays empty.
  if (boxes.function > 0 && boxes.function < static_cast<int>(std::size(kFunctionValues)))
    variables.condition = QString::fromLatin1(kFunctionValues[boxes.function]);
  variables.key = boxes.ifEntry > 0 ? TokenOfEntry(EntryAt(IfEntries(), boxes.ifEntry)) : QString();
  variables.factor = TokenOfChoice(EntryAt(FactorEntries(), boxes.factor));
  variables.factorValue = boxes.factorValue;
  variables.op = TokenOfChoice(EntryAt(OperatorEntries(), boxes.op));
  variables.value = StoredValueOf(boxes.value, boxes.ifEntry);
  variables.value2 = IsStatusEntry(boxes.ifEntry) ? WordToDigit(boxes.value2, kStatusWords) : boxes.value2;
  variables.cursor = boxes.cursor >= 0 ? CursorEntries().value(boxes.cursor) : QString();
  variables.onclick = boxes.onclick;
  return variables;
}

// With function 1, operator 5 and the values 2 and 4, the sentence ends in "is between 2 and 4".
// Each piece brings its own trailing space and empty pieces are skipped, so no double spaces
// arise.
QString DescribeCondition(const ConditionBoxes& boxes) {
  QString text;
  if (boxes.function > 0) {
    text = boxes.function == 1 ? QStringLiteral("Show object if ") : QStringLiteral("Hide object if ");
    const auto part = [&](const QString& piece) {
      if (!piece.isEmpty()) text += piece + u' ';
    };
    part(DescriptionOfEntry(EntryAt(IfEntries(), boxes.ifEntry)));
    part(DescriptionOfChoice(EntryAt(FactorEntries(), boxes.factor)));
    part(boxes.factorValue);
    part(DescriptionOfChoice(EntryAt(OperatorEntries(), boxes.op)));
    text += boxes.value;
    if (IsBetween(boxes.op) && !boxes.value2.isEmpty()) text += QStringLiteral(" and ") + boxes.value2;
  }
  const QString cursor = boxes.cursor >= 0 ? CursorEntries().value(boxes.cursor) : QString();
  // The "default" cursor changes nothing for the user and is left out of the sentence.
  if (!cursor.isEmpty() && cursor != u"default") {
    if (!text.isEmpty()) text += QStringLiteral(". ");
    text += QStringLiteral("If mouse is over this object change mouse cursor to ") + cursor;
  }
  if (!boxes.onclick.isEmpty()) {
    if (!text.isEmpty()) text += QStringLiteral(". ");
    text += QStringLiteral("If mouse is clicked over this object then ");
    text += boxes.onclick == u"%flyout%" ? QStringLiteral("open flyout") : QStringLiteral("execute ") + boxes.onclick;
  }
  return text;
}

ConditionCheck CheckCondition(const ConditionBoxes& boxes) {
  // Tested first, so a bad divisor is reported even when the condition is incomplete as well.
  // Empty text, "abc" and "0.0" all count as a division by zero; " 2 " passes because of the
  // trimming.
  if (boxes.factor == kModuloEntry || boxes.factor == kDivisionEntry) {
    bool number = false;
    const double divisor = boxes.factorValue.trimmed().toDouble(&number);
    if (!number || divisor == 0) return ConditionCheck::DivisionByZero;
  }
  // Function, entry and operator must be chosen together or not at all. An empty value is accepted
  // with all three, but a value left behind without them is Incomplete; cursor and click action
  // play no part.
  const bool allChosen = boxes.function > 0 && boxes.ifEntry > 0 && boxes.op > 0;
  const bool noneChosen = boxes.function <= 0 && boxes.ifEntry <= 0 && boxes.op <= 0 && boxes.value.isEmpty();
  return allChosen || noneChosen ? ConditionCheck::Valid : ConditionCheck::Incomplete;
}

}  // namespace kestrine::texts

#pragma once
// The condition and event of an additional item: its nine theme variables, the editor's boxes
// they load into and store from, the sentence that describes them, and the check on "Ok".
//
// The boxes are held as plain values (ConditionBoxes: the chosen entry of each list, the text of
// each free box) so the rules run without a window; TConditionEditor only shows them.
#include <QString>
#include <QStringList>

namespace kestrine::document {
class ThemeVariables;
}

namespace kestrine::texts {

// Which item's variables: keys prefix + name + suffix at occurrence n.
struct ConditionTarget {
  QString prefix;  // "additional_text_" or "additional_image_"
  QString suffix;  // "_small" or "_large"
  int n = 0;
};

// The keys of the nine variables of target.
struct ConditionKeys {
  QString condition, key, factor, factorValue, op, value, value2, cursor, onclick;
};
ConditionKeys KeysOf(const ConditionTarget& target);

// The nine variables as stored.
struct ConditionVariables {
  QString condition;    // "show", "hide" or empty
  QString key;          // the tested token, "%u%"
  QString factor;       // "+", "-", "*", "%", "/" or empty
  QString factorValue;
  QString op;           // "=", "<", ">", "!=", "between" or empty
  QString value;
  QString value2;
  QString cursor;
  QString onclick;
  friend bool operator==(const ConditionVariables&, const ConditionVariables&) = default;
};

// What the boxes hold: list boxes by entry index (0 the empty first entry, -1 none), free boxes
// by text.
struct ConditionBoxes {
  int function = 0;
  int ifEntry = 0;
  int factor = 0;
  QString factorValue;
  int op = 0;
  QString value;
  QString value2;
  int cursor = -1;
  QString onclick;
  friend bool operator==(const ConditionBoxes&, const ConditionBoxes&) = default;
};

// The lists of the boxes, each with its empty first entry where it has one.
QStringList FunctionEntries();     // "", "Show if condition is true", "Hide if condition is true"
QStringList IfEntries();           // "", then the condition placeholders
QStringList FactorEntries();       // "", "+ (plus)", ...
QStringList OperatorEntries();     // "", "= (equals)", ...
QStringList CursorEntries();       // "default", "hand", ...
QStringList ValueEntries(int ifEntry);  // the status words, or the permanent-error words
QStringList SecondValueEntries();  // the status words
QStringList OnClickEntries();      // "%flyout%", "%checknow%", "%mailclient%"
// What an on-click entry does, for its tooltip; empty for a program path.
QString OnClickMeaning(const QString& action);

// The token of a factor or operator entry ("between (is between)" gives "between") and the
// description inside its parentheses ("is between").
QString TokenOfChoice(const QString& entry);
QString DescriptionOfChoice(const QString& entry);

ConditionVariables ReadConditionVariables(const document::ThemeVariables& document, const ConditionTarget& target);
// Writes the nine values where the keys exist; a missing key is not created.
void WriteConditionVariables(document::ThemeVariables& document, const ConditionTarget& target,
                             const ConditionVariables& variables);

// "Remove": the condition boxes emptied; cursor and on-click kept.
ConditionBoxes RemoveCondition(const ConditionBoxes& boxes);
ConditionBoxes LoadCondition(const ConditionVariables& variables);
ConditionVariables StoreCondition(const ConditionBoxes& boxes);
QString DescribeCondition(const ConditionBoxes& boxes);

enum class ConditionCheck {
  Valid,
  DivisionByZero,  // modulo or division by a factor value that is 0 or no number
  Incomplete,      // function, "If" and operator neither all chosen nor all empty with no value
};
ConditionCheck CheckCondition(const ConditionBoxes& boxes);

// The "If" entry tests the status ("%ms%") or the permanent-error flag ("%mpe%").
bool IsStatusEntry(int ifEntry);
bool IsPermanentErrorEntry(int ifEntry);
// The operator entry is "between".
bool IsBetween(int op);

}  // namespace kestrine::texts

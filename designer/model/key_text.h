#pragma once
// The text rules every key and value lookup shares: only ASCII letters fold, and a missing
// colour reads as white.
#include <QString>
#include <QStringView>

namespace kestrine::document {

inline char16_t AsciiLowerUnit(char16_t unit) {
  return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
}

QString AsciiLowerText(QStringView text);

// Equal when only the case of ASCII letters differs.
inline bool SameKey(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (AsciiLowerUnit(a[i].unicode()) != AsciiLowerUnit(b[i].unicode())) return false;
  return true;
}

// The families whose keys repeat, one occurrence per object (letter case counts here); a second
// occurrence of any other key is refused unless duplicates are asked for.
inline bool IsRepeatingKey(QStringView key) {
  return key.contains(u"additional_") || key.contains(u"manualmailbox_") || key.contains(u"flyouttable_");
}

// What a missing occurrence of key reads as.
QString MissingValue(QStringView key);

}  // namespace kestrine::document

#pragma once
// The text rules every key and value lookup shares: only ASCII letters fold, and a missing
// colour reads as white.
#include <QString>
#include <QStringView>

#include "designer/model/utf16_units.h"
#include "platform/text/utf.h"

namespace kestrine::document {

QString AsciiLowerText(QStringView text);

// Equal when only the case of ASCII letters differs.
inline bool SameKey(QStringView a, QStringView b) { return bf::text::EqualsIgnoringAsciiCase(Utf16Units(a), Utf16Units(b)); }

// The families whose keys repeat, one occurrence per object (letter case counts here); a second
// occurrence of any other key is refused unless duplicates are asked for.
inline bool IsRepeatingKey(QStringView key) {
  return key.contains(u"additional_") || key.contains(u"manualmailbox_") || key.contains(u"flyouttable_");
}

// What a missing occurrence of key reads as.
QString MissingValue(QStringView key);

}  // namespace kestrine::document

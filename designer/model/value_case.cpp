/*
 * Decides by the key's folded name, and for colour-or-picture keys by the value too, whether a
 * stored value comes back as it stands or in lower case; ReadBackValue joins the tests.
 */
#include "designer/model/value_case.h"

#include "designer/model/color_text.h"
#include "designer/model/key_text.h"
#include "designer/model/theme_variables.h"

namespace kestrine::document {

bool NamesThemeFile(const QString& key) {
  const QString lower = AsciiLowerText(key);
  return lower == u"thumbnail" || lower.startsWith(u"sound_") || lower.startsWith(u"flyout_icons_") ||
         lower.startsWith(u"background_url_") || lower.startsWith(u"additional_imageurl_");
}

bool HoldsColourOrPicture(const QString& key) {
  const QString lower = AsciiLowerText(key);
  return lower == u"flyout_color" || lower.startsWith(u"flyouttable_tablecolor_") ||
         lower.startsWith(u"flyouttable_spanning_backgroundcolor_") || lower.startsWith(u"tablebordercolordark_") ||
         lower.startsWith(u"tablebordercolorlight_");
}

bool NamesProgram(const QString& key) {
  const QString lower = AsciiLowerText(key);
  return lower.startsWith(u"additional_") && lower.contains(u"_onclick");
}

// For the second kind of key the value decides: "Pic.PNG" under "flyout_color" counts as a file,
// while an empty value or one IsHexColor accepts does not and is folded by ReadBackValue.
bool IsThemeFileValue(const QString& key, const QString& value) {
  return NamesThemeFile(key) || (HoldsColourOrPicture(key) && !value.isEmpty() && !IsHexColor(value));
}

QString ReadBackValue(const QString& key, const QString& value) {
  if (ThemeVariables::IsCaseKeptKey(key) || NamesProgram(key) || IsThemeFileValue(key, value)) return value;
  return AsciiLowerText(value);
}

}  // namespace kestrine::document

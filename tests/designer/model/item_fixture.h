/*
 * Adds complete text or picture items to a theme document for tests. AddText and AddPicture each
 * hold their family's key names and default values, pass them to AppendItem to be written with a
 * mode suffix, and then have the document renumber its item ids. A test names just the values that
 * differ from the defaults.
 */
#pragma once
// Themes with complete additional items, each carrying every key of its family as placing a new
// item on the canvas writes them.
#include <QString>

#include <initializer_list>
#include <utility>

#include "designer/model/theme_variables.h"

namespace kestrine::canvas::testing {

using KeyValues = std::initializer_list<std::pair<const char*, QString>>;

// Appends the item's keys with the mode suffix; values given in `set` replace the defaults.
inline void AppendItem(document::ThemeVariables& document, const char* const* names, const char* const* defaults,
                       int count, const QString& suffix, KeyValues set) {
  for (int k = 0; k < count; ++k) {
    QString value = QString::fromLatin1(defaults[k]);
    // Names in `set` are given without the suffix and must match in case, as in
    // additional_Image_onclick. One that is not in the family is passed over silently, so a
    // misspelt name leaves the default in place; when a name is given twice, the last value wins.
    for (const auto& [name, given] : set)
      if (qstrcmp(name, names[k]) == 0) value = given;
    document.AddVariable(QString::fromLatin1(names[k]) + suffix, value);
  }
}

inline void AddText(document::ThemeVariables& document, const QString& suffix, KeyValues set = {}) {
  static const char* const names[] = {
      "additional_text_id", "additional_text_font", "additional_text_fontsize", "additional_text_fontcolor",
      "additional_text", "additional_textx", "additional_texty", "additional_textglow", "additional_textglowcolor",
      "additional_textglowsize", "additional_textglowalpha", "additional_text_condition",
      "additional_text_condition_key", "additional_text_condition_key_factor",
      "additional_text_condition_key_factor_value", "additional_text_condition_operator",
      "additional_text_condition_value", "additional_text_condition_value2", "additional_text_anchor",
      "additional_text_replicate", "additional_text_floating", "additional_text_align",
      "additional_text_mailboxref", "additional_text_max_stringlength", "additional_text_max_stringwidth",
      "additional_text_onmouseover_cursor", "additional_text_onclick"};
  static const char* const defaults[] = {"0", "Segoe UI", "12", "FFFFFF", "TEXT LABEL", "0", "0", "false", "FFFFFF",
                                         "0", "0", "", "", "", "", "", "", "", "", "", "", "left", "", "", "", "", ""};
  // This guards the lengths but not the pairing, which goes by position: "left" is the 22nd
  // default because additional_text_align is the 22nd name. A key added in the middle needs its
  // default at the same place.
  static_assert(std::size(names) == std::size(defaults));
  AppendItem(document, names, defaults, static_cast<int>(std::size(names)), suffix, set);
  // Runs after the last key is in, so the document holds the whole item when the ids are
  // renumbered.
  document.RenumberItemIds();
}

inline void AddPicture(document::ThemeVariables& document, const QString& suffix, KeyValues set = {}) {
  static const char* const names[] = {
      "additional_image_id", "additional_imageurl", "additional_imagex", "additional_imagey", "additional_imageanim",
      "additional_imageglow", "additional_imageglowcolor", "additional_imageglowsize", "additional_imageglowalpha",
      "additional_image_condition", "additional_image_condition_key", "additional_image_condition_operator",
      "additional_image_condition_value", "additional_image_condition_value2",
      "additional_image_condition_key_factor", "additional_image_condition_key_factor_value",
      "additional_image_anchor", "additional_image_replicate", "additional_image_mailboxref",
      "additional_Image_onmouseover_cursor", "additional_Image_onclick"};
  // A picture starts with its glow on and of size 0, while a text starts with it off.
  static const char* const defaults[] = {"0", "picture.png", "0", "0", "false", "true", "FFFFFF", "0", "0", "", "",
                                         "", "", "", "", "", "", "", "", "", ""};
  static_assert(std::size(names) == std::size(defaults));
  AppendItem(document, names, defaults, static_cast<int>(std::size(names)), suffix, set);
  document.RenumberItemIds();
}

}  // namespace kestrine::canvas::testing

/*
 * Places a new picture or text item by walking the family's key table and appending one variable
 * per entry, in table order and with the mode suffix. The number of id keys already present in
 * that mode gives the new item's index, and ids are renumbered once the whole set is in. Both
 * tables are private to this code and are read through NewItemKeys.
 */
#include "designer/editing/new_items.h"

#include "designer/model/theme_variables.h"

namespace kestrine::canvas {
namespace {

constexpr NewItemKey kNewPicture[] = {
    {"additional_image_id", "0"}, {"additional_imageurl", "picture.png"},
    {"additional_imagex", nullptr, 'x'}, {"additional_imagey", nullptr, 'y'},
    {"additional_imageanim", "false"}, {"additional_imageglow", "true"},
    {"additional_imageglowcolor", "FFFFFF"}, {"additional_imageglowsize", "0"},
    {"additional_imageglowalpha", "0"}, {"additional_image_condition", ""},
    {"additional_image_condition_key", ""}, {"additional_image_condition_operator", ""},
    {"additional_image_condition_value", ""}, {"additional_image_condition_value2", ""},
    {"additional_image_condition_key_factor", ""}, {"additional_image_condition_key_factor_value", ""},
    {"additional_image_anchor", ""}, {"additional_image_replicate", ""},
    {"additional_image_mailboxref", ""}, {"additional_Image_onmouseover_cursor", ""},
    {"additional_Image_onclick", ""},
};

constexpr NewItemKey kNewText[] = {
    {"additional_text_id", "0"}, {"additional_text_font", "Segoe UI"},
    {"additional_text_fontsize", "12"}, {"additional_text_fontcolor", "FFFFFF"},
    {"additional_text", "TEXT LABEL"}, {"additional_textx", nullptr, 'x'},
    {"additional_texty", nullptr, 'y'}, {"additional_textglow", "false"},
    {"additional_textglowcolor", "FFFFFF"}, {"additional_textglowsize", "0"},
    {"additional_textglowalpha", "0"}, {"additional_text_condition", ""},
    {"additional_text_condition_key", ""}, {"additional_text_condition_key_factor", ""},
    {"additional_text_condition_key_factor_value", ""}, {"additional_text_condition_operator", ""},
    {"additional_text_condition_value", ""}, {"additional_text_condition_value2", ""},
    {"additional_text_anchor", ""}, {"additional_text_replicate", ""},
    {"additional_text_floating", ""}, {"additional_text_align", "left"},
    {"additional_text_mailboxref", ""}, {"additional_text_max_stringlength", ""},
    {"additional_text_max_stringwidth", ""}, {"additional_text_onmouseover_cursor", ""},
    {"additional_text_onclick", ""},
};

}  // namespace

std::span<const NewItemKey> NewItemKeys(ItemFamily family) {
  if (family == ItemFamily::Picture) return kNewPicture;
  return kNewText;
}

QString FamilyStem(ItemFamily family) {
  return family == ItemFamily::Picture ? QStringLiteral("additional_image") : QStringLiteral("additional_text");
}

QString FamilyIdKey(ItemFamily family) { return FamilyStem(family) + QStringLiteral("_id"); }

int PlaceNewItem(document::ThemeVariables& document, ItemFamily family, const QString& suffix, int x, int y,
                 const QString& pictureFile) {
  // Has to be counted before the loop, which adds this same id key: with two pictures already in
  // the mode the count is 2, the zero-based index of the third.
  const int index = document.CountVariable(FamilyIdKey(family) + suffix);
  for (const NewItemKey& key : NewItemKeys(family)) {
    const QString name = QLatin1String(key.key);
    // Only a null value selects the coordinate; an empty literal is non-null and yields an empty
    // string.
    QString value = key.value ? QString::fromLatin1(key.value) : QString::number(key.coordinate == 'x' ? x : y);
    // The comparison uses the name without its suffix, so it works for either mode.
    if (family == ItemFamily::Picture && name == u"additional_imageurl") value = pictureFile;
    document.AddVariable(name + suffix, value);
  }
  // The new id goes in as "0", so renumbering has to wait until it has been appended.
  document.RenumberItemIds();
  return index;
}

}  // namespace kestrine::canvas

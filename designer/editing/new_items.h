#pragma once
// The complete key set of a picture or text item, and placing a new one.
//
// A new item is appended key by key in the order below, every key with the mode suffix, so that
// occurrence n of each key of the family belongs to item n. Items that come from elsewhere (a
// paste from an older theme) may lack keys of the set; they get the new item's values for them,
// which keeps the occurrences of the theme's items in step.
#include <QString>

#include <span>

namespace kestrine::document {
class ThemeVariables;
}

namespace kestrine::canvas {

enum class ItemFamily { Text, Picture };

struct NewItemKey {
  const char* key;    // without the mode suffix
  const char* value;  // nullptr: the x or y of the place
  char coordinate = 0;
};

std::span<const NewItemKey> NewItemKeys(ItemFamily family);
// "additional_text" or "additional_image": every key of the family contains it.
QString FamilyStem(ItemFamily family);
// The id key of the family, without the mode suffix.
QString FamilyIdKey(ItemFamily family);

// Appends a complete new item at (x, y) in the mode of suffix and renumbers the item ids; a
// picture names pictureFile. Returns the new item's index.
int PlaceNewItem(document::ThemeVariables& document, ItemFamily family, const QString& suffix, int x, int y,
                 const QString& pictureFile = QStringLiteral("picture.png"));

}  // namespace kestrine::canvas

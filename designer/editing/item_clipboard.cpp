/*
 * Moves items between a theme and the clipboard by way of CopiedItems, whose keys carry no mode
 * suffix, so items copied in one mode can be pasted into the other. CopyItems strips the suffix,
 * and ItemsToText and PasteItems put on that of the mode they are given. The two readers, one for
 * JSON and one for text lines, pass each key they take through CheckItemKey and return either a
 * complete list or the first reason for refusal. Pasting completes each item from NewItemKeys;
 * deleting is handed on to the item operations.
 */
#include "designer/editing/item_clipboard.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <functional>

#include "designer/editing/item_operations.h"
#include "designer/model/lenient_number.h"
#include "designer/model/theme_file_writer.h"

namespace kestrine::canvas {
namespace {

using document::AsciiLower;
using document::ThemeVariables;
using document::TThemeVariable;

constexpr char kFormatField[] = "kestrine-items";
constexpr int kFormatVersion = 1;
constexpr ItemFamily kFamilies[] = {ItemFamily::Text, ItemFamily::Picture};
// ItemsFromText uses positions in this array as indexes into its per-mode lists, and picks its own
// mode as 1 for Undocked and 0 otherwise, so the order must stay.
constexpr GadgetMode kModes[] = {GadgetMode::Docked, GadgetMode::Undocked};

bf::Status Refused(const std::string& why) { return {bf::ErrorKind::kLocal, why}; }

ObjectKind KindOf(ItemFamily family) { return family == ItemFamily::Picture ? okPicture : okText; }
ItemFamily FamilyOf(ObjectKind kind) { return kind == okPicture ? ItemFamily::Picture : ItemFamily::Text; }

const char* FamilyName(ItemFamily family) { return family == ItemFamily::Picture ? "picture" : "text"; }

// The family whose keys begin with this key's stem. "additional_text" is no prefix of an
// image key, nor the other way round, so the answer is unique.
std::optional<ItemFamily> FamilyOfKey(const QString& key) {
  const QString lower = AsciiLower(key);
  for (ItemFamily family : kFamilies)
    if (lower.startsWith(FamilyStem(family))) return family;
  return std::nullopt;
}

bool IsKeyName(const QString& key) {
  // Only ASCII letters, digits and underscores pass, because the key ends up as an element name in
  // theme.xml.
  if (key.isEmpty() || key.size() > kMaxItemKeyLength) return false;
  return std::all_of(key.begin(), key.end(), [](QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
  });
}

// A key and value the clipboard may bring into a theme: an item key of the family, and a value
// that keeps theme.xml one line per key.
bf::Status CheckItemKey(ItemFamily family, const TThemeVariable& pair) {
  // The name is cut to the length limit in the message, since an overlong key is one of the cases
  // refused here.
  if (!IsKeyName(pair.key)) return Refused("\"" + pair.key.left(kMaxItemKeyLength).toStdString() + "\" is no key name");
  // A key of neither family gives nullopt, which also compares unequal to the family, so this one
  // test refuses both foreign keys and keys of the other family.
  if (FamilyOfKey(pair.key) != family)
    return Refused(pair.key.toStdString() + " is no key of a " + FamilyName(family) + " item");
  if (pair.value.size() > kMaxItemValueLength) return Refused("the value of " + pair.key.toStdString() + " is too long");
  if (pair.value.contains(u'\n') || pair.value.contains(u'\r'))
    return Refused("the value of " + pair.key.toStdString() + " spans several lines");
  return {};
}

// Compares names without regard to ASCII case. The pointer returned leads into item.keys, so it
// must not be kept while keys are added to the item.
const TThemeVariable* FindKey(const CopiedItem& item, const QString& key) {
  const QString lower = AsciiLower(key);
  for (const TThemeVariable& pair : item.keys)
    if (AsciiLower(pair.key) == lower) return &pair;
  return nullptr;
}

bool HasKey(const CopiedItem& item, const QString& key) { return FindKey(item, key) != nullptr; }

// A missing key and a key with an empty value read alike here; HasKey tells them apart.
QString ValueOf(const CopiedItem& item, const QString& key) {
  const TThemeVariable* pair = FindKey(item, key);
  return pair ? pair->value : QString();
}

// The item's keys as they go into the theme: its own, moved by offset as drawn (an anchored,
// unreplicated coordinate counts from the far edge, so it moves the other way), then the new
// item's keys it lacks.
std::vector<TThemeVariable> KeysToPaste(const CopiedItem& item, int offset) {
  const QString stem = FamilyStem(item.family);
  const QString anchor = AsciiLower(ValueOf(item, stem + QStringLiteral("_anchor")));
  const bool replicated = !ValueOf(item, stem + QStringLiteral("_replicate")).isEmpty();
  const bool fromRight = !replicated && (anchor == u"right" || anchor == u"bottom+right");
  const bool fromBottom = !replicated && (anchor == u"bottom" || anchor == u"bottom+right");
  const QString keyX = AsciiLower(stem + u'x'), keyY = AsciiLower(stem + u'y');
  // With offset 10, an x of 30 becomes 40, but 20 when the item is anchored right, since a smaller
  // distance from the right edge would otherwise be a move to the left: a larger one pulls it
  // inwards.
  const auto moved = [&](const TThemeVariable& pair) {
    const QString lower = AsciiLower(pair.key);
    if (lower != keyX && lower != keyY) return pair;
    const bool reversed = lower == keyX ? fromRight : fromBottom;
    return TThemeVariable{pair.key, QString::number(ReadLenientNumber(pair.value) + (reversed ? -offset : offset))};
  };
  std::vector<TThemeVariable> keys;
  for (const TThemeVariable& pair : item.keys) keys.push_back(moved(pair));
  // Defaults go through moved as well, so a coordinate the item lacks is offset like one it has.
  // An entry without a value of its own starts as "0". HasKey ignores case, so a key spelled
  // differently is not added a second time.
  for (const NewItemKey& key : NewItemKeys(item.family)) {
    const QString name = QLatin1String(key.key);
    if (HasKey(item, name)) continue;
    keys.push_back(moved({name, key.value ? QString::fromLatin1(key.value) : QStringLiteral("0")}));
  }
  return keys;
}

}  // namespace

CopiedItems CopyItems(const ThemeVariables& document, GadgetMode mode, std::span<const ObjectRef> items,
                      const QString& themeFile) {
  CopiedItems copied;
  copied.themeFile = themeFile;
  const QString suffix = ModeSuffix(mode);
  const std::vector<TThemeVariable>& pairs = document.List();
  for (const ObjectRef& ref : items) {
    const std::vector<int> rows = ItemRows(document, {ref.kind, ref.index, mode});
    if (rows.empty()) continue;
    CopiedItem item{FamilyOf(ref.kind), {}};
    for (int row : rows) {
      const TThemeVariable& pair = pairs[static_cast<std::size_t>(row)];
      // ItemRows returns only keys that end with this suffix, so cutting by length removes exactly
      // the suffix.
      item.keys.push_back({pair.key.chopped(suffix.size()), pair.value});
    }
    copied.items.push_back(std::move(item));
  }
  return copied;
}

QByteArray ItemsToMimeData(const CopiedItems& items) {
  QJsonArray list;
  for (const CopiedItem& item : items.items) {
    QJsonArray keys;
    // Each key is a two-element array because a JSON object would sort its members, and the order
    // of an item's keys in the document would be lost.
    for (const TThemeVariable& pair : item.keys) keys.append(QJsonArray{pair.key, pair.value});
    list.append(QJsonObject{{"family", QString::fromLatin1(FamilyName(item.family))}, {"keys", keys}});
  }
  const QJsonObject root{{kFormatField, kFormatVersion}, {"theme", items.themeFile}, {"items", list}};
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QString ItemsToText(const CopiedItems& items, GadgetMode mode) {
  const QString suffix = ModeSuffix(mode);
  std::vector<TThemeVariable> pairs;
  for (const CopiedItem& item : items.items)
    for (const TThemeVariable& pair : item.keys) pairs.push_back({pair.key + suffix, pair.value});
  QStringList lines;
  for (const QString& line : document::ThemeFileLines(pairs)) lines << line;
  return lines.join(u'\n') + u'\n';
}

bf::Result<CopiedItems> ItemsFromMimeData(const QByteArray& data) {
  // Checked before parsing, so that an oversized clipboard costs no parsing work.
  if (data.size() > kMaxClipboardBytes) return Refused("the clipboard holds more than any theme");
  QJsonParseError error;
  const QJsonDocument json = QJsonDocument::fromJson(data, &error);
  if (error.error != QJsonParseError::NoError || !json.isObject()) return Refused("the clipboard's items are damaged");
  const QJsonObject root = json.object();
  // toInt gives 0 for a missing field or one that is no number, so foreign JSON is refused here
  // too.
  if (root.value(kFormatField).toInt() != kFormatVersion) return Refused("the clipboard's items are of another version");
  CopiedItems copied;
  copied.themeFile = root.value("theme").toString();
  const QJsonArray list = root.value("items").toArray();
  if (list.size() > kMaxClipboardItems) return Refused("the clipboard holds more items than a theme can");
  for (const QJsonValue& entry : list) {
    // Values of the wrong JSON type turn into empty ones rather than errors: an entry that is no
    // object fails the family test below, and "keys" that is no array ends as an item without
    // keys.
    const QJsonObject object = entry.toObject();
    const QString family = object.value("family").toString();
    CopiedItem item;
    if (family == QLatin1String(FamilyName(ItemFamily::Picture))) item.family = ItemFamily::Picture;
    else if (family != QLatin1String(FamilyName(ItemFamily::Text))) return Refused("an item of the clipboard is of no known kind");
    for (const QJsonValue& key : object.value("keys").toArray()) {
      const QJsonArray pair = key.toArray();
      if (pair.size() != 2 || !pair[0].isString() || !pair[1].isString()) return Refused("an item key of the clipboard is damaged");
      TThemeVariable variable{pair[0].toString(), pair[1].toString()};
      if (bf::Status checked = CheckItemKey(item.family, variable); !checked.ok()) return checked;
      // PasteItems writes an item's keys at a single occurrence, so a second value for the same
      // key would overwrite the first.
      if (HasKey(item, variable.key)) return Refused(variable.key.toStdString() + " appears twice in one item");
      item.keys.push_back(std::move(variable));
    }
    if (item.keys.empty()) return Refused("an item of the clipboard has no keys");
    copied.items.push_back(std::move(item));
  }
  if (copied.items.empty()) return Refused("the clipboard holds no items");
  return copied;
}

bf::Result<CopiedItems> ItemsFromText(const QString& text, GadgetMode mode) {
  if (text.size() > kMaxClipboardBytes) return Refused("the clipboard holds more than any theme");
  // The items of each mode, gathered apart; a key line of a family starts a new item at its id
  // key, at a key the item already has, or when the family changes.
  std::vector<CopiedItem> byMode[std::size(kModes)];
  const auto modeIndexOf = [](const QString& key) -> int {
    for (std::size_t i = 0; i < std::size(kModes); ++i)
      if (AsciiLower(key).endsWith(ModeSuffix(kModes[i]))) return static_cast<int>(i);
    return -1;
  };
  for (QStringView line : QStringView(text).split(u'\n')) {
    line = line.trimmed();
    if (!line.startsWith(u'<') || !line.endsWith(u'>')) continue;
    const qsizetype open = line.indexOf(u'>');
    const qsizetype close = line.lastIndexOf(u"</");
    // In "<abc>12</abc>" open is 4 and close is 7, which gives the key "abc", the closing name
    // "abc" and the value "12". A lone "<abc>" has no "</", so close is -1, and "</abc>" has close
    // 0; both are skipped.
    if (close <= open) continue;  // a wrapper, the declaration or no element of one line
    const QString key = line.mid(1, open - 1).toString();
    if (line.mid(close + 2, line.size() - close - 3) != key) continue;
    const std::optional<ItemFamily> family = FamilyOfKey(key);
    const int modeIndex = modeIndexOf(key);
    // Has to come before CheckItemKey, which would refuse the whole text at the first ordinary
    // theme key instead of passing over it.
    if (!family || modeIndex < 0) continue;  // not an item key: the rest of a whole theme file
    const QString suffix = ModeSuffix(kModes[modeIndex]);
    TThemeVariable pair{key.chopped(suffix.size()), line.mid(open + 1, close - open - 1).toString()};
    if (bf::Status checked = CheckItemKey(*family, pair); !checked.ok()) return checked;
    std::vector<CopiedItem>& items = byMode[modeIndex];
    const bool startsItem = items.empty() || items.back().family != *family || HasKey(items.back(), pair.key) ||
                            AsciiLower(pair.key) == FamilyIdKey(*family);
    if (startsItem) {
      if (items.size() >= static_cast<std::size_t>(kMaxClipboardItems)) return Refused("the clipboard holds more items than a theme can");
      items.push_back({*family, {}});
    }
    items.back().keys.push_back(std::move(pair));
  }
  // When the text has no items of the wanted mode, those of the other are taken; their suffix is
  // already gone, so they paste like any others. The theme file stays empty, as the text does not
  // name it.
  const int own = mode == GadgetMode::Undocked ? 1 : 0;
  CopiedItems copied;
  copied.items = std::move(!byMode[own].empty() ? byMode[own] : byMode[1 - own]);
  if (copied.items.empty()) return Refused("the clipboard holds no picture or text items");
  return copied;
}

std::vector<ObjectRef> PasteItems(ThemeVariables& document, GadgetMode mode, const CopiedItems& items, int offset) {
  const QString suffix = ModeSuffix(mode);
  std::vector<ObjectRef> pasted;
  for (const CopiedItem& item : items.items) {
    // Occurrences count from 0, so the number of id keys is the next free one: with three text
    // items present, the copy is written at occurrence 3. It is counted anew for each item because
    // the one before has added its keys.
    const int index = document.CountVariable(FamilyIdKey(item.family) + suffix);
    for (const TThemeVariable& pair : KeysToPaste(item, offset)) document.SetVariable(pair.key + suffix, pair.value, true, index);
    pasted.push_back({KindOf(item.family), index});
  }
  document.RenumberItemIds();
  return pasted;
}

void DeleteItems(ThemeVariables& document, GadgetMode mode, std::span<const ObjectRef> items) {
  std::vector<MenuTarget> targets;
  targets.reserve(items.size());
  for (const ObjectRef& ref : items) targets.push_back({ref.kind, ref.index, mode});
  // The overload taking menu targets sorts them and drops duplicates, so the selection may come in
  // any order.
  DeleteItems(document, std::move(targets));
}

QStringList PictureFiles(const CopiedItems& items) {
  QStringList files;
  for (const CopiedItem& item : items.items) {
    if (item.family != ItemFamily::Picture) continue;
    const QString file = ValueOf(item, QStringLiteral("additional_imageurl"));
    if (!file.isEmpty() && !files.contains(file)) files << file;
  }
  return files;
}

void RenamePictureFile(CopiedItems& items, const QString& from, const QString& to) {
  for (CopiedItem& item : items.items) {
    if (item.family != ItemFamily::Picture) continue;
    // The key name is matched without regard to case, but the file name must match exactly, as
    // PictureFiles returned it.
    for (TThemeVariable& pair : item.keys)
      if (AsciiLower(pair.key) == u"additional_imageurl" && pair.value == from) pair.value = to;
  }
}

}  // namespace kestrine::canvas

#include "designer/editing/object_properties.h"

#include <algorithm>

#include "designer/model/theme_variables.h"

namespace kestrine::canvas {
namespace {

using document::AsciiLower;

QString StemOf(ObjectKind kind) {
  switch (kind) {
    case okText:
      return QStringLiteral("additional_text");
    case okPicture:
      return QStringLiteral("additional_image");
    case okCaption:
    case okOtherCaption:
      return QStringLiteral("caption_");
    case okUnread:
    case okOtherUnread:
      return QStringLiteral("unread_");
    case okTotal:
    case okOtherTotal:
      return QStringLiteral("total_");
  }
  return {};
}

QString ModeWord(GadgetMode mode) { return mode == GadgetMode::Undocked ? QStringLiteral("large") : QStringLiteral("small"); }

// The mode a key of an object names; none when it names neither.
std::optional<GadgetMode> ModeOfKey(const QString& lowerKey) {
  for (const GadgetMode mode : {GadgetMode::Docked, GadgetMode::Undocked})
    if (lowerKey.contains(ModeWord(mode))) return mode;
  return std::nullopt;
}

// The kind whose stem begins the key; none for a key of no object.
std::optional<ObjectKind> KindOfKey(const QString& lowerKey) {
  // The first mailbox's kinds stand for the rows: their keys are shared by every mailbox.
  for (const ObjectKind kind : {okText, okPicture, okCaption, okUnread, okTotal})
    if (lowerKey.startsWith(StemOf(kind))) return kind;
  return std::nullopt;
}

// How many rows before row hold the same key: row's occurrence of it.
int OccurrenceAtRow(const std::vector<document::TThemeVariable>& pairs, int row) {
  const QString lower = AsciiLower(pairs[static_cast<std::size_t>(row)].key);
  return static_cast<int>(std::count_if(pairs.begin(), pairs.begin() + row,
                                        [&](const document::TThemeVariable& pair) { return AsciiLower(pair.key) == lower; }));
}

int OccurrenceOf(const MenuTarget& target, const QString& key) {
  return key.contains(QLatin1String("additional_"), Qt::CaseInsensitive) ? target.index : 0;
}

}  // namespace

QString StoredValue(const document::ThemeVariables& document, const QString& key, int n) {
  const QString wanted = AsciiLower(key);
  int match = 0;
  for (const document::TThemeVariable& pair : document.RowPairs())
    if (AsciiLower(pair.key) == wanted && match++ == n) return pair.value;
  return {};
}

std::vector<PropertyRow> ObjectProperties(const document::ThemeVariables& document, const MenuTarget& target) {
  const QString stem = StemOf(target.kind);
  const QString mode = ModeWord(target.mode);
  std::vector<PropertyRow> rows;
  std::vector<QString> seen;  // lower-case keys already listed
  if (stem.isEmpty()) return rows;
  for (const document::TThemeVariable& pair : document.RowPairs()) {
    const QString lower = AsciiLower(pair.key);
    if (!lower.startsWith(stem) || !lower.contains(mode)) continue;
    if (std::find(seen.begin(), seen.end(), lower) != seen.end()) continue;
    seen.push_back(lower);
    rows.push_back({pair.key, StoredValue(document, pair.key, OccurrenceOf(target, pair.key))});
  }
  return rows;
}

std::optional<MenuTarget> ObjectOfRow(const document::ThemeVariables& document, int row) {
  const std::vector<document::TThemeVariable>& pairs = document.RowPairs();
  if (row < 0 || row >= static_cast<int>(pairs.size())) return std::nullopt;
  const QString lower = AsciiLower(pairs[static_cast<std::size_t>(row)].key);
  const std::optional<ObjectKind> kind = KindOfKey(lower);
  const std::optional<GadgetMode> mode = ModeOfKey(lower);
  if (!kind || !mode) return std::nullopt;
  // An item's keys are repeated once per item; a mailbox row's key is one for every mailbox.
  return MenuTarget{*kind, IsMailboxRow(*kind) ? 0 : OccurrenceAtRow(pairs, row), *mode};
}

void WriteProperty(document::ThemeVariables& document, const MenuTarget& target, const QString& key,
                   const QString& value) {
  const int n = OccurrenceOf(target, key);
  document.SetVariable(key, value, false, n);
  document.SetVariableRow(key, value, n);
}

}  // namespace kestrine::canvas

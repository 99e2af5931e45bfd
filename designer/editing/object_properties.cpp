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

void WriteProperty(document::ThemeVariables& document, const MenuTarget& target, const QString& key,
                   const QString& value) {
  const int n = OccurrenceOf(target, key);
  document.SetVariable(key, value, false, n);
  document.SetVariableRow(key, value, n);
}

}  // namespace kestrine::canvas

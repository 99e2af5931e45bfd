/*
 * Rebuilds one mode's keys from the other's in two passes over the document. The first removes
 * each row whose key contains the target word, the second appends a renamed copy of each source
 * row, with the four plain size keys shifted on the way. Both passes write to the log that is
 * returned.
 */
#include "designer/editing/mode_copy.h"

#include "designer/model/edit_step.h"
#include "designer/model/lenient_number.h"

namespace kestrine::document {

namespace {

// The gadget size keys and how their value changes on the way to the other mode.
struct SizeShift {
  const char* key;
  int change;
};
// Looked up by the source key, so small_width loses kModeWidthShift when it becomes large_width,
// and large_width gains it on the way back.
constexpr SizeShift kSizeShifts[] = {
    {"small_width", -kModeWidthShift},
    {"small_height", -kModeHeightShift},
    {"large_width", kModeWidthShift},
    {"large_height", kModeHeightShift},
};

// The whole key must match, already in lower case; gadget_manual_width_2_small, for example, keeps
// its value unchanged.
QString ShiftedValue(const QString& lowerKey, const QString& value) {
  for (const SizeShift& shift : kSizeShifts)
    if (lowerKey == QLatin1String(shift.key))
      return QString::number(canvas::ReadLenientNumber(value) + shift.change);
  return value;
}

}  // namespace

QStringList CopyModeValues(ThemeVariables& document, CopyDirection direction) {
  const bool toUndocked = direction == CopyDirection::DockedToUndocked;
  const QString source = toUndocked ? QStringLiteral("small") : QStringLiteral("large");
  const QString target = toUndocked ? QStringLiteral("large") : QStringLiteral("small");
  EditStep step(document, QObject::tr("Copy values"));
  QStringList log;

  int removed = 0;
  // Runs from the end because removing a row moves the later ones up; going forward would skip the
  // row after each removal.
  for (int row = document.RowCount() - 1; row >= 0; --row) {
    const QString lowerKey = AsciiLower(document.Row(row).key);
    if (!lowerKey.contains(target)) continue;
    log << QStringLiteral("Removing item : ") + lowerKey;
    document.RemoveRow(row);
    ++removed;
  }
  log << QString() << QStringLiteral("Total items removed : ") + QString::number(removed) << QString();

  int added = 0;
  // Counted after the removals and before the first append, so the pass covers just the rows that
  // were left.
  const int existing = document.RowCount();
  for (int row = 0; row < existing; ++row) {
    const TThemeVariable pair = document.Row(row);
    const QString lowerKey = AsciiLower(pair.key);
    if (!lowerKey.contains(source)) continue;
    const QString value = ShiftedValue(lowerKey, pair.value);
    // The rest of the key keeps its letters ("firstmailboxX_small" becomes "firstmailboxX_large"):
    // the gadget finds its keys by their exact names.
    QString copiedKey = pair.key;
    // Ignores case like the test above, but the inserted word is lower case: Small_Width becomes
    // large_Width.
    copiedKey.replace(source, target, Qt::CaseInsensitive);
    log << lowerKey + u'=' + value + QStringLiteral(" -> ") + copiedKey;
    document.AppendVariable(copiedKey, value);
    ++added;
  }
  log << QString() << QStringLiteral("Total items added : ") + QString::number(added) << QString();
  return log;
}

}  // namespace kestrine::document

/*
 * Maps the remembered values to named entries under one settings key and back. Readers turn an
 * absent value into an empty or zero one, so callers get a plain value and no error; the store
 * functions do return a status. The recent themes take one numbered entry each, which is why
 * reading and storing them both walk the numbers from 1 to kMaxRecentThemes.
 */
#include "designer/model/remembered_state.h"

#include <QFileInfo>

namespace kestrine::document {

namespace {

const QString kSettingsKey = QStringLiteral("Settings");

QString RecentValueName(int number) { return QStringLiteral("RecentTheme%1").arg(number); }

QString ReadText(const char* name, bf::store::Registry& store) {
  return ReadSettingText(QLatin1String(name), kSettingsKey, {}, store).value_or(QString());
}

QByteArray ReadBytes(const char* name, bf::store::Registry& store) {
  return ReadSettingBytes(QLatin1String(name), kSettingsKey, {}, store).value_or(QByteArray());
}

// The first failure of several stores, the others having been tried too.
bf::Status FirstFailure(std::initializer_list<bf::Status> outcomes) {
  for (const bf::Status& outcome : outcomes)
    if (!outcome.ok()) return outcome;
  return {};
}

}  // namespace

// Works on its own copy of the list. Removing path before putting it in front keeps it from
// appearing twice: with ten themes, reopening the fourth leaves ten, while a new one makes eleven
// and the last is dropped.
QStringList WithRecentTheme(QStringList themes, const QString& path) {
  themes.removeAll(path);
  themes.prepend(path);
  while (themes.size() > kMaxRecentThemes) themes.removeLast();
  return themes;
}

QStringList ReadRecentThemes(bf::store::Registry& store) {
  QStringList themes;
  for (int number = 1; number <= kMaxRecentThemes; ++number) {
    const std::optional<QString> path = ReadSettingText(RecentValueName(number), kSettingsKey, {}, store);
    // Gaps and repeats are skipped, so with only entries 1 and 3 filled the list has two themes.
    if (path && !path->isEmpty() && !themes.contains(*path)) themes << *path;
  }
  return themes;
}

bf::Status StoreRecentThemes(const QStringList& themes, bf::store::Registry& store) {
  for (int number = 1; number <= kMaxRecentThemes; ++number) {
    const QString name = RecentValueName(number);
    // Entries past the end of the list are deleted, or older themes would come back at the next
    // read: three themes write 1 to 3 and delete 4 to 10. The first failure ends the loop and
    // leaves the later entries as they were.
    const bf::Status stored = number <= themes.size() ? WriteSettingText(name, themes[number - 1], kSettingsKey, {}, store)
                                                       : DeleteSetting(name, kSettingsKey, {}, store);
    if (!stored.ok()) return stored;
  }
  return {};
}

QString StartFolder(const QString& fallback, bf::store::Registry& store) {
  const QString folder = ReadText("LastFolder", store);
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : fallback;
}

bf::Status StoreLastFolder(const QString& folder, bf::store::Registry& store) {
  return WriteSettingText(QStringLiteral("LastFolder"), folder, kSettingsKey, {}, store);
}

WindowLayout ReadWindowLayout(bf::store::Registry& store) {
  WindowLayout layout;
  layout.geometry = ReadBytes("WindowGeometry", store);
  layout.splitter = ReadBytes("SplitterState", store);
  // A negative stored number becomes 0, which stands for not remembered.
  layout.keyColumnWidth = std::max(0, ReadSetting(QStringLiteral("KeyColumnWidth"), kSettingsKey, {}, store));
  layout.zoom = std::max(0, ReadSetting(QStringLiteral("Zoom"), kSettingsKey, {}, store));
  return layout;
}

bf::Status StoreWindowLayout(const WindowLayout& layout, bf::store::Registry& store) {
  // The braced list runs all four writes, left to right, before FirstFailure looks at them, so a
  // failed geometry write does not keep the zoom from being stored.
  return FirstFailure({WriteSettingBytes(QStringLiteral("WindowGeometry"), layout.geometry, kSettingsKey, {}, store),
                       WriteSettingBytes(QStringLiteral("SplitterState"), layout.splitter, kSettingsKey, {}, store),
                       WriteSetting(QStringLiteral("KeyColumnWidth"), layout.keyColumnWidth, kSettingsKey, {}, store),
                       WriteSetting(QStringLiteral("Zoom"), layout.zoom, kSettingsKey, {}, store)});
}

}  // namespace kestrine::document

// The main window's memory between starts: File > Open Recent, the folder Open and Save as
// start in, and the window's layout (place and size, splitter, key column, zoom).
//
// The recent list is read from the settings whenever it is shown or changed, so designers
// running side by side add to one list instead of overwriting each other's. The layout is stored
// when the window closes cleanly.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QSplitter>
#include <QTreeView>

#include "designer/model/remembered_state.h"
#include "designer/model/theme_places.h"
#include "designer/model/theme_document.h"
#include "designer/model/variable_rows.h"
#include "designer/windows/kestrine_unit.h"

namespace kestrine::document {

namespace {

// What a fitted key column leaves the value column at the least: an item's longest keys
// ("additional_image_condition_key_factor_value_small") are wider than the panel, and a column
// fitted to them hid every value. Such a key is cut short; its tooltip names it whole.
constexpr int kValueColumnRoom = 120;

// "&1 path" ... "&9 path", "1&0 path": the digits are the entries' keys.
QString RecentEntryText(int number, const QString& path) {
  QString shown = QDir::toNativeSeparators(path);
  shown.replace(u'&', QStringLiteral("&&"));
  const QString digits = number < 10 ? QStringLiteral("&%1").arg(number) : QStringLiteral("1&0");
  return digits + u' ' + shown;
}

}  // namespace

void TKestrine::BuildRecentMenu() {
  m_recentMenu = m_fileMenu->addMenu(tr("Open &Recent"));
  m_recentMenu->setObjectName(QStringLiteral("RecentMenu"));
  m_recentMenu->menuAction()->setObjectName(QStringLiteral("ActionOpenRecent"));
  connect(m_recentMenu, &QMenu::aboutToShow, this, &TKestrine::FillRecentMenu);
  FillRecentMenu();
}

void TKestrine::FillRecentMenu() {
  m_recentMenu->clear();
  const QStringList themes = ReadRecentThemes();
  for (int i = 0; i < themes.size(); ++i) {
    const QString path = themes[i];
    QAction* entry = m_recentMenu->addAction(RecentEntryText(i + 1, path), this, [this, path] { OpenRecentTheme(path); });
    entry->setObjectName(QStringLiteral("ActionRecent%1").arg(i + 1));
    entry->setData(path);
  }
  m_recentMenu->addSeparator();
  QAction* clear = m_recentMenu->addAction(tr("&Clear list"), this, &TKestrine::ClearRecentThemes);
  clear->setObjectName(QStringLiteral("ActionClearRecent"));
  clear->setEnabled(!themes.isEmpty());
}

void TKestrine::OpenRecentTheme(const QString& path) {
  // A theme that has gone since is said so before anything is asked, and leaves the list.
  if (!QFileInfo(path).isFile()) {
    QStringList themes = ReadRecentThemes();
    themes.removeAll(path);
    TellSettingsFailure(StoreRecentThemes(themes));
    FillRecentMenu();
    Tell(tr(kNoThemeFileMessage).arg(QDir::toNativeSeparators(path)));
    return;
  }
  if (!SettleUnsavedChanges()) return;
  OpenThemeFile(path);
}

void TKestrine::ClearRecentThemes() {
  TellSettingsFailure(StoreRecentThemes({}));
  FillRecentMenu();
}

QString TKestrine::ChooserFolder() const {
  // A folder that takes no new file (the shipped themes of an installation for all users) is no
  // place to start: nothing could be saved there.
  const QString fallback = AuthorThemesFolder(ThemesFolder());
  const QString remembered = StartFolder(fallback);
  return CanCreateFileIn(remembered) ? remembered : fallback;
}

void TKestrine::RememberTheme(const QString& path) {
  if (path.isEmpty()) return;
  const QString file = QFileInfo(path).absoluteFilePath();
  TellSettingsFailure(StoreRecentThemes(WithRecentTheme(ReadRecentThemes(), file)));
  // A theme is a folder: the next Open or Save as starts among its neighbours.
  QDir themes = QFileInfo(file).dir();
  themes.cdUp();
  TellSettingsFailure(StoreLastFolder(themes.absolutePath() + u'/'));
  FillRecentMenu();
}

void TKestrine::RestoreWindowLayout() {
  const WindowLayout layout = ReadWindowLayout();
  if (!layout.geometry.isEmpty()) restoreGeometry(layout.geometry);
  if (!layout.splitter.isEmpty()) m_splitter->restoreState(layout.splitter);
  if (layout.keyColumnWidth > 0) {
    m_keyColumnByHand = layout.keyColumnWidth;
    FitKeyColumn();
  }
  m_rememberedZoom = layout.zoom;
}

void TKestrine::StoreWindowLayout() {
  WindowLayout layout;
  layout.geometry = saveGeometry();
  layout.splitter = m_splitter->saveState();
  layout.keyColumnWidth = m_keyColumnByHand;
  layout.zoom = m_preview->Zoom();
  TellSettingsFailure(document::StoreWindowLayout(layout));
}

void TKestrine::FitKeyColumn() {
  m_fittingKeyColumn = true;
  if (m_keyColumnByHand > 0) {
    m_listView->setColumnWidth(VariableRows::kKeyColumn, m_keyColumnByHand);
  } else {
    m_listView->resizeColumnToContents(VariableRows::kKeyColumn);
    const int room = m_listView->viewport()->width() - kValueColumnRoom;
    if (room > 0 && m_listView->columnWidth(VariableRows::kKeyColumn) > room)
      m_listView->setColumnWidth(VariableRows::kKeyColumn, room);
  }
  m_fittingKeyColumn = false;
}

void TKestrine::KeyColumnResized(int column, int, int newWidth) {
  // Only a width the author gives counts: the window's own fitting does not.
  if (column == VariableRows::kKeyColumn && !m_fittingKeyColumn && newWidth > 0) m_keyColumnByHand = newWidth;
}

}  // namespace kestrine::document

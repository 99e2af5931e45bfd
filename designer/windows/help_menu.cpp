/*
 * Builds the Help menu and carries out its entries. The list of shortcuts is read from the menu
 * bar itself: ShortcutRows walks the menus each time the list is asked for, then appends a fixed
 * table of keys that no action holds. The guide and shortcut windows are made on first use and
 * kept in members, while About makes a new box each time.
 */
#include "designer/windows/help_menu.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>

#include "designer/dialogs/theme_guide.h"
#include "designer/windows/kestrine_unit.h"

namespace kestrine::document {

namespace {

// Keys that belong to no menu entry: they act where the focus is.
struct PlaceKeys {
  const char* group;
  const char* command;
  const char* keys;
};
// These rows are not read from any action, so a key changed where it is handled has to be changed
// here by hand as well. The texts are translated only when ShortcutRows passes them to tr().
constexpr PlaceKeys kPlaceKeys[] = {
    {"Preview", "Move the selection by one pixel", "Arrow keys"},
    {"Preview", "Move the selection by one grid step", "Shift+Arrow keys"},
    {"Preview", "Clear the selection", "Esc"},
    {"Preview", "Open the object menu at the selection", "Menu"},
    {"Preview", "Zoom in or out", "Ctrl+Wheel"},
    {"Key list", "Edit the selected value", "F2"},
    {"Key list", "Insert a key", "Ins"},
    {"Key list", "Delete the selected key", "Del"},
    {"Object Edit", "Set the position typed", "Return"},
};

// A menu text as it reads: without its accelerator mark and the dots of an entry that asks more.
QString Plain(QString text) {
  // Of a run of marks only the last is removed here: "&Open..." becomes "Open...", and "Save &&
  // exit" already becomes "Save & exit". The next step halves the pairs that longer runs leave, as
  // in "&&&File", which ends as "&File".
  text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  text.replace(QStringLiteral("&&"), QStringLiteral("&"));
  if (text.endsWith(QStringLiteral("..."))) text.chop(3);
  return text;
}

void AddMenuRows(const QString& group, const QMenu& menu, std::vector<ShortcutRow>& rows) {
  for (QAction* action : menu.actions()) {
    if (action->menu()) {
      // The group is handed down unchanged, so entries of a submenu are listed under the name of
      // the top menu.
      AddMenuRows(group, *action->menu(), rows);
      continue;
    }
    if (action->isSeparator() || action->shortcuts().isEmpty()) continue;
    // An action with several shortcuts still gives one row, its keys joined by commas.
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts()) keys << key.toString(QKeySequence::NativeText);
    rows.push_back({group, Plain(action->text()), keys.join(QStringLiteral(", "))});
  }
}

}  // namespace

// The folder is joined as it stands, so it must end in "/".
QString ThemeGuideFile(const QString& designerFolder) { return designerFolder + QStringLiteral("guide/themes.md"); }

std::vector<ShortcutRow> ShortcutRows(const QMenuBar& menus) {
  std::vector<ShortcutRow> rows;
  for (QAction* top : menus.actions())
    if (top->menu()) AddMenuRows(Plain(top->text()), *top->menu(), rows);
  for (const PlaceKeys& keys : kPlaceKeys)
    rows.push_back({QObject::tr(keys.group), QObject::tr(keys.command), QObject::tr(keys.keys)});
  return rows;
}

HelpMenu::HelpMenu(TKestrine& window) : QObject(&window), m_window(window) {
  QMenu* help = window.menuBar()->addMenu(tr("&Help"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  // An empty key leaves the action without a shortcut, and AddMenuRows then leaves it out of the
  // list. The lambda captures by reference, which holds because it is called only inside this
  // constructor.
  const auto add = [&](const char* name, const QString& text, QKeySequence key, void (HelpMenu::*run)()) {
    QAction* action = help->addAction(text, this, run);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) action->setShortcut(key);
  };
  add("ActionThemeGuide", tr("Theme &guide"), QKeySequence::HelpContents, &HelpMenu::ShowThemeGuide);
  add("ActionKeyboardShortcuts", tr("&Keyboard shortcuts"), {}, &HelpMenu::ShowKeyboardShortcuts);
  help->addSeparator();
  add("ActionAbout", tr("&About Kestrine"), {}, &HelpMenu::ShowAbout);
}

void HelpMenu::ShowThemeGuide() {
  // The pointer is kept for later calls, so this window must not delete itself on closing. Guide()
  // is null until the first call.
  if (!m_guide) m_guide = new TThemeGuide(&m_window);
  const QString file = ThemeGuideFile(m_window.DesignerFolder());
  if (!m_guide->ShowGuide(file))
    m_window.Inform(tr("The theme guide cannot be shown: %1 is missing or cannot be read.").arg(QDir::toNativeSeparators(file)));
}

void HelpMenu::ShowKeyboardShortcuts() {
  if (!m_shortcuts) m_shortcuts = new TKeyboardShortcuts(&m_window);
  // Loaded on every call, not just the first, so that shortcuts changed in the meantime are shown.
  m_shortcuts->load(ShortcutRows(*m_window.menuBar()));
  m_shortcuts->show();
  // show() alone does not bring forward a window that is already open behind others.
  m_shortcuts->raise();
  m_shortcuts->activateWindow();
}

void HelpMenu::ShowAbout() {
  // A window beside the others, like the rest of Help, that closes with Ok or Esc; it holds up
  // nothing while it is open.
  auto* about = new QMessageBox(QMessageBox::NoIcon, tr("About Kestrine"),
                                tr("<h3>%1</h3><p>The theme designer of the Tarnwick desktop mail gadget: a live preview "
                                   "of the gadget drawn from a theme's variables, where you place, format, condition "
                                   "and link its objects, design the flyout's tables, and save and install the "
                                   "theme.</p><p>Brindlefold %2 &middot; Qt %3</p><p>Help &gt; Theme guide (F1) tells how "
                                   "themes are made.</p>")
                                    .arg(QString::fromLatin1(kMainCaption), QStringLiteral(BRINDLEFOLD_VERSION),
                                         QString::fromLatin1(qVersion())),
                                QMessageBox::Ok, &m_window);
  about->setObjectName(QStringLiteral("AboutKestrine"));
  // Set outright, so that the tags do not depend on Qt guessing the format from the translated
  // text.
  about->setTextFormat(Qt::RichText);
  about->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
  // No member points to the box, so it has to free itself; asking for About again while one is
  // open makes a second box.
  about->setAttribute(Qt::WA_DeleteOnClose);
  about->setWindowModality(Qt::NonModal);
  about->show();
}

}  // namespace kestrine::document

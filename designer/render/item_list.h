#pragma once
// The item list: which preview items are drawn.
//
// Every drawable item registers itself by name while the periodic redraw runs ("caption",
// "unread", "total", "additionalimage_3", "additionaltext_0"); names carry no mode, so one entry
// stands for an item in whichever mode is shown. The author can switch entries off; an item
// linked to a mailbox is switched off automatically while the preview draws too few mailboxes,
// and back on when it draws enough. Entries are never removed while the designer runs, except
// when a theme is opened or created anew.
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

#include "designer/render/preview_layout.h"
#include "designer/render/theme_snapshot.h"

namespace kestrine::canvas {

struct ItemListEntry {
  QString name;
  bool shown = true;
  QString value;  // what the "Value" column shows
};

class ItemList {
 public:
  // Told after entries were added or their values or shown states changed, so a window showing
  // the list can follow.
  using ChangeListener = std::function<void()>;
  void SetChangeListener(ChangeListener listener) { m_listener = std::move(listener); }

  // While the periodic redraw is suspended nothing registers and every item reads hidden.
  void SetPeriodicRedrawRunning(bool running) { m_redrawRunning = running; }
  bool PeriodicRedrawRunning() const { return m_redrawRunning; }

  // Adds an entry for an unknown name (only while the periodic redraw runs), its value and link
  // read at once. The other entries follow in FinishRegistering.
  void RegisterItem(const QString& name, const ThemeSnapshot& variables, GadgetMode mode, int mailboxCount);
  // Ends a render's registrations: when it added entries, the whole list is refreshed once and
  // the listener told once. A render of n new items therefore costs n, not n squared.
  void FinishRegistering(const ThemeSnapshot& variables, GadgetMode mode, int mailboxCount);
  bool IsItemVisible(const QString& name) const;
  // Brings values and mailbox links up to date for the given mode and mailbox count.
  void RefreshItemList(const ThemeSnapshot& variables, GadgetMode mode, int mailboxCount);
  // Flips the shown state of entry `row` (the window's double click or Enter).
  void ToggleShown(int row);
  void Clear();

  const std::vector<ItemListEntry>& Entries() const { return m_entries; }
  const ItemListEntry* Find(const QString& name) const;

 private:
  void Changed() const;
  static void RefreshEntry(ItemListEntry& entry, const ThemeSnapshot& variables, const QString& suffix,
                           int mailboxCount);

  std::vector<ItemListEntry> m_entries;
  QHash<QString, int> m_rowOfName;  // the render looks names up for every item of every frame
  bool m_redrawRunning = true;
  bool m_registeredUnrefreshed = false;  // entries added since the last whole refresh
  ChangeListener m_listener;
};

}  // namespace kestrine::canvas

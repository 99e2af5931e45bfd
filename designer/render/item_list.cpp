/*
 * Keeps the switchable preview items in a vector, with a hash from name to row for quick lookups.
 * During a render, items register and ask whether they are visible; FinishRegistering then
 * refreshes the list once if anything was added. Refreshing takes values and mailbox links from
 * the theme snapshot for the mode shown, and the listener is called after it.
 */
#include "designer/render/item_list.h"

#include "designer/model/lenient_number.h"

namespace kestrine::canvas {
namespace {

// The item index of a name such as "additionaltext_2": the number after the first "_".
int ItemIndex(const QString& name) { return ReadLenientNumber(QStringView(name).mid(name.indexOf(u'_') + 1)); }

}  // namespace

const ItemListEntry* ItemList::Find(const QString& name) const {
  const auto found = m_rowOfName.constFind(name);
  return found == m_rowOfName.cend() ? nullptr : &m_entries[found.value()];
}

void ItemList::RegisterItem(const QString& name, const ThemeSnapshot& variables, GadgetMode mode, int mailboxCount) {
  // A known name returns early, so registering again in each frame neither duplicates the entry
  // nor resets its shown state.
  if (!m_redrawRunning || Find(name)) return;
  m_rowOfName.insert(name, static_cast<int>(m_entries.size()));
  m_entries.push_back({name, true, name});
  // The new entry is drawn or hidden in this very render, so its link counts at once.
  RefreshEntry(m_entries.back(), variables, ModeSuffix(mode), mailboxCount);
  m_registeredUnrefreshed = true;
}

void ItemList::FinishRegistering(const ThemeSnapshot& variables, GadgetMode mode, int mailboxCount) {
  if (m_registeredUnrefreshed) RefreshItemList(variables, mode, mailboxCount);
}

bool ItemList::IsItemVisible(const QString& name) const {
  if (!m_redrawRunning) return false;
  const ItemListEntry* entry = Find(name);
  // A name that never registered counts as visible while the redraw runs.
  return !entry || entry->shown;
}

void ItemList::RefreshEntry(ItemListEntry& entry, const ThemeSnapshot& variables, const QString& suffix,
                            int mailboxCount) {
  // Names without "_", such as "caption", have no theme variable or mailbox link here and show
  // their own name as value.
  if (!entry.name.contains(u'_')) {
    entry.value = entry.name;
    return;
  }
  const int index = ItemIndex(entry.name);
  const bool isText = entry.name.contains(QLatin1String("additionaltext"));
  const QString family = isText ? QStringLiteral("additional_text") : QStringLiteral("additional_image");
  entry.value = variables.Get(QString(family + (isText ? QLatin1String("") : QLatin1String("url")) + suffix), index);
  const QString link = variables.Get(QString(family + QLatin1String("_mailboxref") + suffix), index);
  // Links count mailboxes from 0: with two mailboxes, links 0 and 1 show the item and link 2 hides
  // it. An empty link or -1 leaves the shown state alone, so the author's switch survives; for
  // linked items each refresh overwrites it.
  if (!link.isEmpty() && link != u"-1") entry.shown = ReadLenientNumber(link) <= mailboxCount - 1;
}

void ItemList::RefreshItemList(const ThemeSnapshot& variables, GadgetMode mode, int mailboxCount) {
  const QString suffix = ModeSuffix(mode);
  for (ItemListEntry& entry : m_entries) RefreshEntry(entry, variables, suffix, mailboxCount);
  m_registeredUnrefreshed = false;
  Changed();
}

void ItemList::ToggleShown(int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= m_entries.size()) return;
  m_entries[row].shown = !m_entries[row].shown;
  Changed();
}

void ItemList::Clear() {
  m_entries.clear();
  m_registeredUnrefreshed = false;
  // The hash stores positions in m_entries, so both must be emptied together.
  m_rowOfName.clear();
  Changed();
}

void ItemList::Changed() const {
  if (m_listener) m_listener();
}

}  // namespace kestrine::canvas

#pragma once
// The item list window ("Hide or Show items..."): one row per registered preview item, its icon
// telling whether the item is drawn. A double click or Enter on a row flips it.
#include <QIcon>
#include <QWidget>

#include "designer/render/item_list.h"

class QTreeWidget;

namespace kestrine::canvas {

class THideShowItems : public QWidget {
  Q_OBJECT

 public:
  explicit THideShowItems(ItemList& items, QWidget* parent = nullptr);

  // Rebuilds the rows from the item list (coalesced: many registrations in one render cost one
  // rebuild).
  void ScheduleRefill();
  void Refill();
  // Flips the shown state of the selected row.
  void ToggleSelected();

  QTreeWidget* ListView1() const { return m_listView; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ItemList& m_items;
  QTreeWidget* m_listView;
  QIcon m_shownIcon;   // icon 1
  QIcon m_hiddenIcon;  // icon 0
  bool m_refillPending = false;
};

}  // namespace kestrine::canvas

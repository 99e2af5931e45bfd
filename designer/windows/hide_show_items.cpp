/*
 * Lists the entries of an ItemList with their state and value, and flips the state of the current
 * one on double click, Return or Enter. The rows are only a copy: Refill writes entry n into row
 * n, and ToggleSelected hands the current row number back to the list as the entry's index.
 * Changes reported by the list come in through its listener, which puts the refill off to the
 * event loop.
 */
#include "designer/windows/hide_show_items.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kestrine::canvas {
namespace {

QIcon StateIcon(bool shown) {
  QPixmap pixmap(16, 16);
  // A new pixmap has undefined content, so it is cleared before anything is drawn.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  if (shown) {
    painter.setPen(QPen(QColor(30, 140, 30), 2.5));
    painter.drawLine(QPointF(3, 8.5), QPointF(6.5, 12));
    painter.drawLine(QPointF(6.5, 12), QPointF(13, 4));
  } else {
    painter.setPen(QPen(QColor(150, 150, 150), 2));
    painter.drawLine(4, 4, 12, 12);
    painter.drawLine(12, 4, 4, 12);
  }
  return QIcon(pixmap);
}

}  // namespace

THideShowItems::THideShowItems(ItemList& items, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      m_items(items),
      m_listView(new QTreeWidget(this)),
      m_shownIcon(StateIcon(true)),
      m_hiddenIcon(StateIcon(false)) {
  setObjectName(QStringLiteral("THideShowItems"));
  setWindowTitle(tr("Hide or show items"));
  resize(360, 300);
  m_listView->setObjectName(QStringLiteral("ListView1"));
  m_listView->setColumnCount(2);
  m_listView->setHeaderLabels({QString(), tr("Value")});
  m_listView->setRootIsDecorated(false);
  m_listView->header()->resizeSection(0, 130);
  // The keys go to the tree, which has the focus, so they are caught there by eventFilter.
  m_listView->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_listView);
  connect(m_listView, &QTreeWidget::itemDoubleClicked, this, [this] { ToggleSelected(); });
  m_items.SetChangeListener([this] { ScheduleRefill(); });
  Refill();
}

void THideShowItems::ScheduleRefill() {
  // Several changes before control returns to the event loop lead to a single refill.
  if (m_refillPending) return;
  m_refillPending = true;
  QTimer::singleShot(0, this, [this] { Refill(); });
}

void THideShowItems::Refill() {
  m_refillPending = false;
  // The selection is kept as a row number, since the items themselves may be deleted or get
  // another entry's text below. It is -1 when nothing is current.
  const int selected = m_listView->indexOfTopLevelItem(m_listView->currentItem());
  // Rows are reused. With 5 rows and 3 entries the top two are deleted, and it does not matter
  // which, because the remaining ones are all rewritten.
  const auto& entries = m_items.Entries();
  while (m_listView->topLevelItemCount() > static_cast<int>(entries.size())) delete m_listView->takeTopLevelItem(0);
  for (std::size_t row = 0; row < entries.size(); ++row) {
    QTreeWidgetItem* item = m_listView->topLevelItem(static_cast<int>(row));
    // Making the item with the tree as parent appends it, which puts it at index row because the
    // rows before it already exist.
    if (!item) item = new QTreeWidgetItem(m_listView);
    item->setText(0, entries[row].name);
    item->setIcon(0, entries[row].shown ? m_shownIcon : m_hiddenIcon);
    item->setText(1, entries[row].value);
  }
  if (selected >= 0 && selected < m_listView->topLevelItemCount()) {
    m_listView->setCurrentItem(m_listView->topLevelItem(selected));
  }
}

void THideShowItems::ToggleSelected() {
  const int row = m_listView->indexOfTopLevelItem(m_listView->currentItem());
  if (row < 0) return;
  m_items.ToggleShown(row);
  Refill();
}

bool THideShowItems::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_listView && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      ToggleSelected();
      // Returning true keeps the tree from handling the key as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace kestrine::canvas

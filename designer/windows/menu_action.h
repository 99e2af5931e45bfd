#pragma once

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QString>

namespace kestrine {

// A menu entry as the windows add theirs: named for tests and screen readers, with its keys, run
// by the receiver (so it stops when the receiver goes).
template <typename Receiver, typename Handler>
QAction* AddMenuAction(QMenu* menu, const QString& name, const QString& text, const QList<QKeySequence>& keys,
                       Receiver* receiver, Handler handler) {
  QAction* action = menu->addAction(text);
  action->setObjectName(name);
  action->setShortcuts(keys);
  QObject::connect(action, &QAction::triggered, receiver, handler);
  return action;
}

}  // namespace kestrine

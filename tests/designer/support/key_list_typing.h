#pragma once
// Typing a value into the main window's key list as an author does: the row selected, F2, the
// old text selected and replaced, Return.
#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTest>
#include <QTreeView>

#include "designer/windows/kestrine_unit.h"

namespace kestrine::testing {

inline void TypeIntoKeyList(document::TKestrine& window, const QString& key, const QString& text) {
  const int row = window.Document().RowOfKey(key);
  ASSERT_GE(row, 0) << key.toStdString();
  window.SelectRow(row);
  QTreeView* list = window.ListView1();
  list->setFocus();
  QTest::keyClick(list, Qt::Key_F2);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, list) << "no editor opened";
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, text);
  QTest::keyClick(editor, Qt::Key_Return);
}

}  // namespace kestrine::testing

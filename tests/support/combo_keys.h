#pragma once
// Chooses an entry of a drop-down list with the arrow keys, as a person would without a mouse:
// up to the first entry, then down to the wanted one. (Typing the entry's text is no good for
// lists whose entries differ only in letter case: the list's search ignores case.)
#include <QComboBox>
#include <QTest>

namespace kestrine::testing {

inline bool ChooseEntry(QComboBox* box, const QString& entry) {
  const int wanted = box->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (wanted < 0) return false;
  box->setFocus();
  for (int i = 0; i < box->count(); ++i) QTest::keyClick(box, Qt::Key_Up);
  if (box->currentIndex() < 0) QTest::keyClick(box, Qt::Key_Down);
  for (int i = 0; i < wanted; ++i) QTest::keyClick(box, Qt::Key_Down);
  return box->currentIndex() == wanted;
}

}  // namespace kestrine::testing

#pragma once
// The controls of a dialog that say nothing when the pointer rests on them: buttons, boxes,
// spin boxes and fields of the dialog itself (not of a list's own editors, nor of the dialogs it
// opens), by object name.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace kestrine::testing {

inline QStringList SilentControls(QWidget* dialog) {
  QStringList silent;
  for (QWidget* control : dialog->findChildren<QWidget*>()) {
    QWidget* parent = control->parentWidget();
    if (control->window() != dialog || parent->inherits("QAbstractItemView")) continue;
    const bool field = qobject_cast<QLineEdit*>(control) && !qobject_cast<QComboBox*>(parent) &&
                       !qobject_cast<QAbstractSpinBox*>(parent);
    const bool control_ = qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control) ||
                          qobject_cast<QAbstractSpinBox*>(control) || field;
    if (control_ && control->toolTip().isEmpty()) silent << control->objectName();
  }
  return silent;
}

}  // namespace kestrine::testing

#include "designer/dialogs/dialog_buttons.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGridLayout>
#include <QPushButton>

namespace kestrine {
namespace {

// The layout that holds widget directly.
QLayout* LayoutOf(QWidget* widget) {
  QWidget* parent = widget->parentWidget();
  if (!parent) return nullptr;
  for (QLayout* layout : parent->findChildren<QLayout*>())
    if (layout->indexOf(widget) >= 0) return layout;
  return nullptr;
}

}  // namespace

QPushButton* AddCancelButton(QDialog* dialog, QPushButton* ok) {
  auto* cancel = new QPushButton(QDialog::tr("Cancel"), ok->parentWidget());
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setAutoDefault(false);
  cancel->setToolTip(QDialog::tr("Close without changing anything (Esc)"));
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  if (ok->toolTip().isEmpty()) ok->setToolTip(QDialog::tr("Keep what the dialog shows and close it"));
  QLayout* layout = LayoutOf(ok);
  if (auto* row = qobject_cast<QBoxLayout*>(layout)) {
    row->insertWidget(row->indexOf(ok) + 1, cancel);
  } else if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
    int line = 0, column = 0, lines = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(ok), &line, &column, &lines, &columns);
    // Beside Ok when that cell is free, else below it.
    if (!grid->itemAtPosition(line, column + columns)) grid->addWidget(cancel, line, column + columns);
    else grid->addWidget(cancel, line + lines, column);
  }
  return cancel;
}

void SetClearApart(QPushButton* clear) {
  auto* row = qobject_cast<QBoxLayout*>(LayoutOf(clear));
  if (!row) return;
  row->removeWidget(clear);
  row->insertWidget(0, clear);
  row->insertStretch(1, 1);
}

void GiveToolTips(QWidget* dialog, std::initializer_list<ControlTip> tips) {
  for (const ControlTip& tip : tips) {
    for (QWidget* control : dialog->findChildren<QWidget*>(QLatin1String(tip.name))) {
      if (control->window() != dialog) continue;
      control->setToolTip(QDialog::tr(tip.tip));
      break;
    }
  }
}

}  // namespace kestrine

#include "designer/dialogs/copy_values.h"

#include "designer/dialogs/dialog_buttons.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kestrine::document {

TCopyValues::TCopyValues(QWidget* parent, ThemeVariables& document)
    : QDialog(parent, Qt::Tool), m_document(document), m_report(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("TCopyValues"));
  setWindowTitle(tr("Copy values"));
  auto* layout = new QVBoxLayout(this);
  struct ButtonEntry {
    const char* name;
    const char* text;
    CopyDirection direction;
  };
  for (const ButtonEntry& entry : {ButtonEntry{"Button1", "Copy from docked to undocked", CopyDirection::DockedToUndocked},
                                 ButtonEntry{"Button2", "Copy from undocked to docked", CopyDirection::UndockedToDocked}}) {
    auto* button = new QPushButton(tr(entry.text), this);
    button->setObjectName(QString::fromLatin1(entry.name));
    button->setAutoDefault(false);
    layout->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, direction = entry.direction] { Copy(direction); });
  }
  m_report->setObjectName(QStringLiteral("Memo1"));
  m_report->setReadOnly(true);
  m_report->setMinimumSize(360, 240);
  layout->addWidget(m_report);
  // The copies show at once; Ok keeps them, Cancel has the caller put the theme back.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(tr("Ok"), this);
  ok->setObjectName(QStringLiteral("OkButton"));
  ok->setAutoDefault(false);
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  AddCancelButton(this, ok);
  GiveToolTips(this, {{"Button1", "Replace every undocked value with the docked one (sizes grow by 16 × 12)"},
                      {"Button2", "Replace every docked value with the undocked one (sizes shrink by 16 × 12)"},
                      {"Memo1", "What the last copy removed and added"}});
}

QString TCopyValues::Log() const { return m_report->toPlainText(); }

void TCopyValues::Copy(CopyDirection direction) {
  m_report->clear();
  m_report->setPlainText(CopyModeValues(m_document, direction).join(u'\n'));
}

}  // namespace kestrine::document

#include "designer/dialogs/copy_values.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrine::document {

TCopyValues::TCopyValues(QWidget* parent, ThemeVariables& document)
    : QDialog(parent, Qt::Tool), m_document(document), m_report(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("TCopyValues"));
  setWindowTitle(QStringLiteral("CopyValues"));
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
}

QString TCopyValues::Log() const { return m_report->toPlainText(); }

void TCopyValues::Copy(CopyDirection direction) {
  m_report->clear();
  m_report->setPlainText(CopyModeValues(m_document, direction).join(u'\n'));
}

}  // namespace kestrine::document

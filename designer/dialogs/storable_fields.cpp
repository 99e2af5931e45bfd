/*
 * Checks a dialog's texts before they are stored and shows the first refusal in a single note
 * shared by all fields. Fields are checked in the order they were added, and their key and text
 * are fetched through callbacks at that moment. Only a refusal blocks: without a reader, with an
 * empty key or on another kind of error the text passes.
 */
#include "designer/dialogs/storable_fields.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "designer/model/value_round_trip.h"

namespace kestrine::document {
namespace {

QString TextOf(QWidget* field) {
  if (auto* line = qobject_cast<QLineEdit*>(field)) return line->text();
  if (auto* combo = qobject_cast<QComboBox*>(field)) return combo->currentText();
  if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) return plain->toPlainText();
  return {};
}

}  // namespace

StorableFields::StorableFields(QDialog* dialog) : m_dialog(dialog), m_note(new QLabel(dialog)) {
  m_note->setObjectName(QStringLiteral("StorableNote"));
  m_note->setWordWrap(true);
  m_note->setStyleSheet(
      QStringLiteral("QLabel { color: #a00000; background: #fff4f4; border: 1px solid #a00000; padding: 2px; }"));
  m_note->hide();
}

void StorableFields::Add(QWidget* field, std::function<QString()> key, std::function<QString()> text) {
  // The default reads the field when the check runs, not now, so it sees what the user has typed
  // by then.
  if (!text) text = [field] { return TextOf(field); };
  m_fields.push_back({field, std::move(key), std::move(text)});
  const auto hide = [this] { m_note->hide(); };
  // textEdited fires only for the user's edits, so setting a line edit from code leaves the note
  // up; the signals used for the other two kinds also fire on changes made by code. With the note
  // as context, the connections end when it is destroyed.
  if (auto* line = qobject_cast<QLineEdit*>(field)) QObject::connect(line, &QLineEdit::textEdited, m_note, hide);
  if (auto* combo = qobject_cast<QComboBox*>(field)) QObject::connect(combo, &QComboBox::currentTextChanged, m_note, hide);
  if (auto* plain = qobject_cast<QPlainTextEdit*>(field)) QObject::connect(plain, &QPlainTextEdit::textChanged, m_note, hide);
}

bool StorableFields::AllStorable() {
  m_note->hide();
  for (const Field& field : m_fields)
    if (!Storable(field.widget, field.key(), field.text())) return false;
  return true;
}

bool StorableFields::Storable(QWidget* near, const QString& key, const QString& text) {
  if (!m_reader || key.isEmpty()) return true;  // no engine to ask, or no key: nothing stored
  const bf::Status storable = CheckStorable(key, text, m_reader);
  if (storable.ok() || storable.kind() != bf::ErrorKind::kRefused) return true;
  ShowReason(near, QString::fromStdString(storable.message()));
  return false;
}

void StorableFields::ShowReason(QWidget* field, const QString& reason) {
  // Laid over what lies under the field, not into the dialog's layout: the dialog keeps its shape.
  m_note->setText(reason);
  // The width is fixed first so that adjustSize can work out the height of the wrapped text. A
  // field 120 wide gets a note 260 wide, one 400 wide a note of 400.
  m_note->setFixedWidth(std::max(field->width(), 260));
  m_note->adjustSize();
  // Mapped into the dialog's coordinates because the field may sit inside a nested widget. For a
  // field 24 high the note starts 26 below the field's top.
  m_note->move(field->mapTo(m_dialog, QPoint(0, field->height() + 2)));
  m_note->show();
  m_note->raise();
  field->setFocus();
}

}  // namespace kestrine::document

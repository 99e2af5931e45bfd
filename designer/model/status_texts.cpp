/*
 * Moves the status texts between the document's variables and lists of strings that match the rows
 * of the tables by position alone, so a caller must keep the tables' order.
 */
#include "designer/model/status_texts.h"

#include "designer/model/edit_step.h"

namespace kestrine::texts {

QStringList ReadStatusTexts(const document::ThemeVariables& document, std::span<const StatusText> texts) {
  QStringList values;
  for (const StatusText& text : texts) values << document.GetVariable(QString::fromLatin1(text.key));
  return values;
}

void WriteStatusTexts(document::ThemeVariables& document, const std::vector<QStringList>& texts) {
  document::EditStep step(document, QObject::tr("Status texts"));
  // Clearing first means that a text now empty leaves no old variable behind.
  document.DeleteVariable(QString::fromLatin1(kStatusTextKeyPart), -1);
  for (std::size_t category = 0; category < std::size(kStatusTextCategories); ++category) {
    const std::span<const StatusText> rows = kStatusTextCategories[category].texts;
    const QStringList values = category < texts.size() ? texts[category] : QStringList();
    for (std::size_t row = 0; row < rows.size(); ++row) {
      // value() yields an empty string past the end, so a short or missing list just stores fewer
      // texts.
      const QString value = values.value(static_cast<qsizetype>(row));
      if (!value.isEmpty()) document.AddVariable(QString::fromLatin1(rows[row].key), value);
    }
  }
}

}  // namespace kestrine::texts

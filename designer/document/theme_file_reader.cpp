/*
 * Turns the reader's tab-separated reply into key/value pairs and refills both sides of the
 * document with them; an empty reply still counts as loaded and leaves the document empty.
 */
#include "designer/document/theme_file_reader.h"

#include <QFileInfo>

namespace kestrine::document {

QStringList SplitOnChar(const QString& text, QChar separator) {
  QStringList fields;
  qsizetype start = 0;
  for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, start)) {
    fields << text.mid(start, at - start);
    start = at + 1;
  }
  return fields;
}

bool LoadThemeVariables(ThemeVariables& document, const QString& path, const ThemeReader& reader) {
  if (!QFileInfo(path).isFile()) return false;
  const QStringList fields = SplitOnChar(reader(path), u'\t');
  document.Clear();
  // Fields go in twos, so a key whose value is missing is dropped: five fields give two pairs.
  for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
    const QString& key = fields[i];
    QString value = fields[i + 1];
    if (key.contains(u"condition_operator")) {
      if (value == u"&lt;") value = QStringLiteral("<");
      else if (value == u"&gt;") value = QStringLiteral(">");
    }
    document.AppendVariable(key, value);
  }
  return true;
}

}  // namespace kestrine::document

#include "designer/model/theme_file_reader.h"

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

QString UnescapeReaderValue(QString value) {
  struct Entity {
    QStringView text;
    QChar character;
  };
  // Undone in the reverse of the order the reader put them in. A value that already held one of
  // the entity texts before the reader's own cannot be told apart; the first one is taken.
  static constexpr Entity kEntities[] = {{u"&quot;", u'"'}, {u"&gt;", u'>'}, {u"&lt;", u'<'}, {u"&amp;", u'&'}};
  for (const Entity& entity : kEntities) {
    const qsizetype at = value.indexOf(entity.text);
    if (at >= 0) value.replace(at, entity.text.size(), entity.character);
  }
  return value;
}

LoadResult LoadThemeVariables(ThemeVariables& document, const QString& path, const ThemeReader& reader) {
  LoadResult result;
  if (!QFileInfo(path).isFile()) return result;
  const ThemeReply reply = reader(path);
  if (!reply.failure.isEmpty()) {
    result.failure = reply.failure;
    return result;
  }
  const QStringList fields = SplitOnChar(reply.text, u'\t');
  document.Clear();
  for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
    document.AppendVariable(fields[i], UnescapeReaderValue(fields[i + 1]));
    ++result.pairs;
  }
  result.loaded = true;
  return result;
}

}  // namespace kestrine::document

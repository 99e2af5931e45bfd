#include "designer/model/theme_file_reader.h"

#include <QFileInfo>
#include <QHash>
#include <QStringView>

#include "designer/model/standard_error.h"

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

bf::Result<int> LoadThemeVariables(ThemeVariables& document, const QString& path, const ThemeReader& reader) {
  if (!QFileInfo(path).isFile()) return 0;
  const ThemeReply reply = reader(path);
  if (!reply.failure.isEmpty()) return Failure(reply.failure);
  // The reply is read pair by pair in place: a list of all its fields would hold a second copy
  // of a large theme beside the reply. Keys repeat (every item carries its family's keys), so
  // each distinct key is stored once and shared by its rows.
  const QString& text = reply.text;
  QHash<QStringView, QString> keys;
  document.Clear();
  int pairs = 0;
  for (qsizetype start = 0;;) {
    const qsizetype keyEnd = text.indexOf(u'\t', start);
    const qsizetype valueEnd = keyEnd < 0 ? -1 : text.indexOf(u'\t', keyEnd + 1);
    if (valueEnd < 0) break;
    const QStringView key = QStringView(text).mid(start, keyEnd - start);
    auto shared = keys.constFind(key);
    if (shared == keys.cend()) shared = keys.insert(key, key.toString());
    document.AppendVariable(*shared, UnescapeReaderValue(text.mid(keyEnd + 1, valueEnd - keyEnd - 1)));
    ++pairs;
    start = valueEnd + 1;
  }
  return pairs;
}

}  // namespace kestrine::document

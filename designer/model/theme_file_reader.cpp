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

void ForEachReplyPair(const QString& text, const std::function<void(QStringView key, QString value)>& take) {
  // Read pair by pair in place: a list of all its fields would hold a second copy of a large
  // theme beside the reply.
  for (qsizetype start = 0;;) {
    const qsizetype keyEnd = text.indexOf(u'\t', start);
    const qsizetype valueEnd = keyEnd < 0 ? -1 : text.indexOf(u'\t', keyEnd + 1);
    if (valueEnd < 0) return;
    take(QStringView(text).mid(start, keyEnd - start), UnescapeReaderValue(text.mid(keyEnd + 1, valueEnd - keyEnd - 1)));
    start = valueEnd + 1;
  }
}

std::vector<TThemeVariable> PairsOfReply(const QString& replyText) {
  std::vector<TThemeVariable> pairs;
  ForEachReplyPair(replyText, [&pairs](QStringView key, QString value) { pairs.push_back({key.toString(), std::move(value)}); });
  return pairs;
}

bf::Result<int> LoadThemeVariables(ThemeVariables& document, const QString& path, const ThemeReader& reader) {
  if (!QFileInfo(path).isFile()) return 0;
  const ThemeReply reply = reader(path);
  if (!reply.failure.isEmpty()) return Failure(reply.failure);
  // Keys repeat (every item carries its family's keys), so each distinct key is stored once and
  // shared by its rows.
  QHash<QStringView, QString> keys;
  document.Clear();
  document.ReserveRows(static_cast<std::size_t>(reply.text.count(u'\t') / 2));
  int pairs = 0;
  ForEachReplyPair(reply.text, [&](QStringView key, QString value) {
    auto shared = keys.constFind(key);
    if (shared == keys.cend()) shared = keys.insert(key, key.toString());
    document.AppendVariable(*shared, std::move(value));
    ++pairs;
  });
  return pairs;
}

}  // namespace kestrine::document

#include "designer/model/theme_file_writer.h"

#include <QFile>

#include <algorithm>

#include "designer/model/key_text.h"
#include "platform/os/atomic_file.h"
#include "platform/text/codepage.h"

namespace kestrine::document {

namespace {

// The group of a key: the text before its first "_" in lower case; none without "_".
QString GroupOfKey(const QString& key) {
  const qsizetype underscore = key.indexOf(u'_');
  return underscore < 0 ? QString() : AsciiLowerText(QStringView(key).left(underscore));
}

// The object element a key opens, or empty when it opens none (only id keys open objects).
QString ObjectOpenedBy(const QString& key) {
  const QString lower = AsciiLowerText(key);
  if (lower.startsWith(u"additional_text_id")) return QStringLiteral("additional_text");
  if (lower.startsWith(u"additional_image_id")) return QStringLiteral("additional_image");
  return {};
}

// Hands each line of the file to a sink, one at a time, so the bytes of a large theme are made
// without a second copy of the whole text held as lines.
class LineWriter {
 public:
  using Sink = std::function<void(const QString& line)>;
  explicit LineWriter(Sink sink) : m_sink(std::move(sink)) {}
  void Line(int tabs, const QString& text) {
    m_line.clear();
    m_line.append(QString(std::max(tabs, 0), u'\t')).append(text);
    m_sink(m_line);
  }
  void Open(int tabs, const QString& name) { Line(tabs, u'<' + name + u'>'); }
  void Close(int tabs, const QString& name) { Line(tabs, QStringLiteral("</") + name + u'>'); }

 private:
  Sink m_sink;
  QString m_line;  // reused: its buffer grows to the longest line once
};

void WriteThemeLines(const std::vector<TThemeVariable>& rows, LineWriter& out) {
  out.Line(0, QString::fromLatin1(kThemeDeclaration));
  int depth = 0;
  bool generalOpen = false;
  QString previousGroup;
  QString openObject;
  for (const TThemeVariable& row : rows) {
    const QString group = GroupOfKey(row.key);
    const bool changesGroup = group != previousGroup;
    if (changesGroup && !previousGroup.isEmpty()) out.Close(depth-- - 1, previousGroup);
    const bool isObjectKey = AsciiLowerText(row.key).contains(u"additional_");
    if (isObjectKey && generalOpen) {
      out.Close(0, QStringLiteral("general"));
      --depth;
      generalOpen = false;
    }
    if (!isObjectKey && !generalOpen) {
      out.Open(0, QStringLiteral("general"));
      ++depth;
      generalOpen = true;
    }
    if (changesGroup && !group.isEmpty()) out.Open(depth++, group);
    const QString object = ObjectOpenedBy(row.key);
    if (!object.isEmpty()) {
      if (!openObject.isEmpty()) out.Close(depth-- - 1, openObject);
      ++depth;
      out.Open(depth - 1, object);
      openObject = object;
    }
    out.Line(depth, u'<' + row.key + u'>' + row.value + QStringLiteral("</") + row.key + u'>');
    previousGroup = group;
  }
  if (!openObject.isEmpty()) out.Close(depth-- - 1, openObject);
  if (!previousGroup.isEmpty()) out.Close(depth - 1, previousGroup);
  if (generalOpen) out.Close(0, QStringLiteral("general"));
}

}  // namespace

std::vector<QString> ThemeFileLines(const std::vector<TThemeVariable>& rows) {
  std::vector<QString> lines;
  LineWriter out([&lines](const QString& line) { lines.push_back(line); });
  WriteThemeLines(rows, out);
  return lines;
}

QByteArray ThemeFileBytes(const std::vector<TThemeVariable>& rows) {
  // Every row is one line of at least its key twice and its value; reserving that much spares
  // the doubling copies of a growing buffer.
  qsizetype estimate = 0;
  for (const TThemeVariable& row : rows) estimate += 2 * row.key.size() + row.value.size() + 16;
  QByteArray bytes;
  bytes.reserve(estimate);
  LineWriter out([&bytes](const QString& line) {
    bytes += QByteArray::fromStdString(bf::text::ToCp1252(line.toStdU16String()));
    bytes += "\r\n";
  });
  WriteThemeLines(rows, out);
  return bytes;
}

bf::Status WriteThemeFile(const ThemeVariables& document, const QString& path,
                          const std::function<void()>& beforeWriting) {
  if (beforeWriting) beforeWriting();
  const QByteArray bytes = ThemeFileBytes(document.RowPairs());
  return bf::os::WriteFileAtomically(QFile::encodeName(path).toStdString(),
                                     std::string_view(bytes.constData(), bytes.size()));
}

}  // namespace kestrine::document

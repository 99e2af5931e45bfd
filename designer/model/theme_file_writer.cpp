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

class LineWriter {
 public:
  void Line(int tabs, const QString& text) { m_lines.push_back(QString(std::max(tabs, 0), u'\t') + text); }
  void Open(int tabs, const QString& name) { Line(tabs, u'<' + name + u'>'); }
  void Close(int tabs, const QString& name) { Line(tabs, QStringLiteral("</") + name + u'>'); }
  std::vector<QString> Take() { return std::move(m_lines); }

 private:
  std::vector<QString> m_lines;
};

}  // namespace

std::vector<QString> ThemeFileLines(const std::vector<TThemeVariable>& rows) {
  LineWriter out;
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
  return out.Take();
}

QByteArray ThemeFileBytes(const std::vector<TThemeVariable>& rows) {
  QByteArray bytes;
  for (const QString& line : ThemeFileLines(rows)) {
    bytes += QByteArray::fromStdString(bf::text::ToCp1252(line.toStdU16String()));
    bytes += "\r\n";
  }
  return bytes;
}

bool WriteThemeFile(const ThemeVariables& document, const QString& path, QString* error,
                    const std::function<void()>& beforeWriting) {
  if (beforeWriting) beforeWriting();
  const QByteArray bytes = ThemeFileBytes(document.RowPairs());
  const bf::Status written =
      bf::os::WriteFileAtomically(QFile::encodeName(path).toStdString(), std::string_view(bytes.constData(), bytes.size()));
  if (written) return true;
  if (error) *error = QString::fromStdString(written.message());
  return false;
}

}  // namespace kestrine::document

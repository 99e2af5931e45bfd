/*
 * Judges raw theme bytes by their first two and last bytes and by counting tags, without parsing
 * anything.
 */
#include "designer/model/theme_file_shape.h"

namespace kestrine::document {

bool IsUtf16Text(const QByteArray& bytes) {
  if (bytes.size() < kUtf16SignSize) return false;
  if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) return true;
  // Exactly one of the two is NUL: 3C 00 passes, while 00 00 and 3C 3F do not.
  return (bytes[0] == '\0') != (bytes[1] == '\0');
}

bool EndsInsideAnElement(const QByteArray& bytes) {
  const QByteArray text = bytes.trimmed();
  if (text.isEmpty() || !text.endsWith('>')) return true;
  for (const char* element : {"general", "additional"}) {
    const QByteArray open = QByteArray("<") + element + '>';
    const QByteArray close = QByteArray("</") + element + '>';
    if (text.count(open) > text.count(close)) return true;
  }
  return false;
}

}  // namespace kestrine::document

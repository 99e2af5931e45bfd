/*
 * Splits a cell value at its percent signs into buttons and the plain text around them, and builds
 * the tokens such a value is made of.
 */
#include "designer/model/button_tokens.h"

#include <QStringList>

namespace kestrine::flyout {

ButtonValue ParseButtonValue(const QString& value) {
  ButtonValue parsed;
  parsed.startsWithText = !value.isEmpty() && value.front() != u'%';
  // Odd pieces between "%" signs are tokens; an unclosed last "%" starts no token.
  const QStringList pieces = value.split(u'%');
  QString pending;
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    // "Hi %txt:OK% or" splits into "Hi ", "txt:OK" and " or", so only piece 1 is a token.
    const bool isToken = i % 2 == 1 && i + 1 < pieces.size();
    if (!isToken) {
      // The split removed this unclosed sign; it is put back so that "a%b" stays "a%b".
      if (i % 2 == 1) pending += u'%';
      pending += pieces[i];
      continue;
    }
    const QString& token = pieces[i];
    ButtonSegment segment;
    segment.textBefore = pending;
    segment.button.isText = token.section(u':', 0, 0) == QStringLiteral("txt");
    segment.button.caption = token.mid(4);
    parsed.buttons.push_back(std::move(segment));
    pending.clear();
  }
  parsed.textAfter = pending;
  return parsed;
}

QString TextButtonToken(const QString& caption) { return QStringLiteral("%txt:") + caption + u'%'; }
QString ImageButtonToken(const QString& fileName) { return QStringLiteral("%img:") + fileName + u'%'; }

}  // namespace kestrine::flyout

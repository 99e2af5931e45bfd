#pragma once
// Reading theme.xml. The designer has no reader of its own: the engine's SYSTEMTHEME reads the
// file exactly as the gadget does and replies key, TAB, value, TAB, ...
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "designer/model/theme_variables.h"
#include "platform/base/status.h"

namespace kestrine::document {

// The fields of text, each ended by separator; a trailing piece without separator is dropped.
QStringList SplitOnChar(const QString& text, QChar separator);

// What reading a theme file gave: the reply, or why there is none to trust (the engine could
// not be started, died, or its reply was cut). A plain reply text converts to a whole reply.
struct ThemeReply {
  ThemeReply(QString replyText = {}) : text(std::move(replyText)) {}  // NOLINT: implicit on purpose
  QString text;
  QString failure;
};

// Runs SYSTEMTHEME with the theme file's path as its operand and returns the reply.
using ThemeReader = std::function<ThemeReply(const QString& themePath)>;

// The engine's reader escapes the first "&", then the first "<", ">" and '"' of every value it
// reports. This turns them back, the first "&quot;", "&gt;", "&lt;" and "&amp;" in that order, so
// that a value saved as it was read comes back byte for byte on the next open.
QString UnescapeReaderValue(QString value);

// Hands each pair of a reply to take in its order, the value unescaped; the key is a view into
// text.
void ForEachReplyPair(const QString& text, const std::function<void(QStringView key, QString value)>& take);

// The pairs of a reply, in its order, their values unescaped.
std::vector<TThemeVariable> PairsOfReply(const QString& replyText);

// Replaces the document with the variables of the file at path and answers how many the file
// gave. Nothing happens when there is no file there (no variables), or when the reader fails
// (its reason).
bf::Result<int> LoadThemeVariables(ThemeVariables& document, const QString& path, const ThemeReader& reader);

}  // namespace kestrine::document

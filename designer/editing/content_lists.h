#pragma once
// The lists the cell content editor offers: button actions and text placeholders, each entry a
// token followed by " = " and a description.
#include <QString>
#include <QStringList>

namespace kestrine::flyout {

// The actions a button may trigger: all thirteen for a cell of the mail table, the three that
// need no message otherwise.
QStringList ButtonActionEntries(bool mailTable);
// The placeholders a text may hold: the 21 message fields, the 41 mailbox placeholders of the
// caption editor and the 9 icons, in that order.
QStringList TemplateEntries();
// The token of an entry: from its first character up to and including its second "%"; the
// whole entry when it has no second "%".
QString TokenOf(const QString& entry);
// The theme variable naming the picture of an icon entry's token ("%ic_att%"); empty for any
// other token.
QString IconKeyOfToken(const QString& token);

// The content types, by number, as the type list shows them.
QString ContentTypeName(int contentType);
inline constexpr int kContentTypeCount = 4;

}  // namespace kestrine::flyout

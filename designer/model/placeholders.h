#pragma once
// The mailbox placeholder vocabulary the designer offers: entries "token = description" in the
// order the lists show them. Tokens are case-sensitive ("%ly%" and "%lY%" differ).
#include <QString>
#include <QStringList>

namespace kestrine::texts {

// The caption editor's pattern list: 41 entries from "%c% = Mailbox name" to
// "%env_[EnvironmentVariable]% = Display Environment Variable".
QStringList CaptionPlaceholderEntries();

// The condition editor's "If" list (without its empty first entry): the same vocabulary with the
// status described by its digits and the permanent-error flag after it.
QStringList ConditionPlaceholderEntries();

// The token of an entry: up to and including its second "%"; the whole text when it has fewer.
QString TokenOfEntry(const QString& entry);
// What the entry says the token stands for: the text after "% = ".
QString DescriptionOfEntry(const QString& entry);

}  // namespace kestrine::texts

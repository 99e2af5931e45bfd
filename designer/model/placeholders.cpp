/*
 * Builds the designer's placeholder lists from one table and takes their entries apart again. Both
 * lists walk the same table, so an entry added there appears in each; the condition list changes
 * the status entry and adds one more after it. The token and description functions rely on the
 * "token = description" form that Entry writes, so the three must change together.
 */
#include "designer/model/placeholders.h"

namespace kestrine::texts {
namespace {

struct Placeholder {
  const char* token;
  const char* description;
};

// The table order is the order shown. Tokens must hold exactly two "%", at their ends, or
// TokenOfEntry would cut them in the wrong place.
constexpr Placeholder kMailboxPlaceholders[] = {
    {"%c%", "Mailbox name"},
    {"%u%", "Unread Count for mailbox"},
    {"%t%", "Total Count for mailbox"},
    {"%ld%", "Last Update Day"},
    {"%lm%", "Last Update month"},
    {"%ly%", "Last Update year (2 digits)"},
    {"%lY%", "Last Update year (4 digits)"},
    {"%lh%", "Last Update hour (12h)"},
    {"%lH%", "Last Update hour (24h)"},
    {"%lA%", "Last Update AM/PM"},
    {"%lmi%", "Last Update minute"},
    {"%ms%", "Mailbox status (updating, waiting, error)"},
    {"%mst%", "Mailbox status info"},
    {"%mbs%", "Mailbox Size (bytes) integer"},
    {"%mbk%", "Mailbox Size (kilos) integer"},
    {"%mbM%", "Mailbox Size (megas) two digits"},
    {"%mbG%", "Mailbox Size (gigas) two digits"},
    {"%S1%", "Subject of last arrived mail"},
    {"%S2%", "Subject of second last arrived mail"},
    {"%S3%", "Subject of third last arrived mail"},
    {"%S4%", "Subject of fourth last arrived mail"},
    {"%S5%", "Subject of fifth last arrived mail"},
    {"%F1%", "Sender info of last arrived mail"},
    {"%F2%", "Sender info of second last arrived mail"},
    {"%F3%", "Sender info of third last arrived mail"},
    {"%F4%", "Sender info of fourth last arrived mail"},
    {"%F5%", "Sender info of fifth last arrived mail"},
    {"%nh%", "Hours to next update"},
    {"%nm%", "Minutes to next update"},
    {"%ns%", "Seconds to next update"},
    {"%nM%", "Minutes to next update (total, 1,5h=90minutes)"},
    {"%h%", "Current Time hours (12h)"},
    {"%H%", "Current Time hours (24h)"},
    {"%A%", "Current Time hours (AM/PM)"},
    {"%mi%", "Current Time minutes"},
    {"%s%", "Current Time seconds"},
    {"%d%", "Current day"},
    {"%m%", "Current month"},
    {"%y%", "Current year (2 digits)"},
    {"%Y%", "Current year (4 digits)"},
    {"%env_[EnvironmentVariable]%", "Display Environment Variable"},
};

// Conditions compare the status as its digit, so their list says which digit means what, and
// they may also test the permanent-error flag.
constexpr const char* kConditionStatus = "Mailbox status (0=Ready, 1=Queued, 2=Updating, 3=Error)";
constexpr Placeholder kPermanentError = {"%mpe%", "Mailbox Permanent Error (0=No Error, 1=Error)"};

QString Entry(const char* token, const char* description) {
  return QLatin1String(token) + QStringLiteral(" = ") + QLatin1String(description);
}

}  // namespace

QStringList CaptionPlaceholderEntries() {
  QStringList entries;
  for (const Placeholder& placeholder : kMailboxPlaceholders) entries << Entry(placeholder.token, placeholder.description);
  return entries;
}

QStringList ConditionPlaceholderEntries() {
  QStringList entries;
  for (const Placeholder& placeholder : kMailboxPlaceholders) {
    // Compares the whole token, so "%mst%" is not taken for the status. If "%ms%" were renamed in
    // the table alone, the digit wording and the "%mpe%" entry would both drop out of the list.
    const bool status = qstrcmp(placeholder.token, "%ms%") == 0;
    entries << Entry(placeholder.token, status ? kConditionStatus : placeholder.description);
    // Added right behind the status, which makes 42 entries from the table's 41.
    if (status) entries << Entry(kPermanentError.token, kPermanentError.description);
  }
  return entries;
}

QString TokenOfEntry(const QString& entry) {
  const qsizetype first = entry.indexOf(u'%');
  const qsizetype second = first < 0 ? -1 : entry.indexOf(u'%', first + 1);
  // For "%c% = Mailbox name" the signs are at 0 and 2, so the first three characters, "%c%", are
  // kept. Text before the first "%" stays in the token.
  return second < 0 ? entry : entry.left(second + 1);
}

QString DescriptionOfEntry(const QString& entry) {
  const qsizetype separator = entry.indexOf(QStringLiteral("% = "));
  // The 4 is the length of "% = ". In "%c% = Mailbox name" it is found at 2, so the description
  // starts at 6. Text without the separator has an empty description.
  return separator < 0 ? QString() : entry.mid(separator + 4);
}

}  // namespace kestrine::texts

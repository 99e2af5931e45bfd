#include "engine/checking/mailbox_record.h"

#include <array>
#include <optional>

#include "engine/accounts/account_records.h"
#include "engine/accounts/number_text.h"
#include "engine/checking/cached_message_lists.h"
#include "engine/checking/message_fields.h"
#include "engine/store/engine_store.h"
#include "engine/store/installation.h"
#include "platform/os/atomic_file.h"
#include "platform/text/codepage.h"
#include "platform/text/leading_integer.h"

namespace ostrel::checking {

namespace {

using accounts::DecimalText;
using accounts::kServerList;

// The seven date columns: day, month, year, hour, minute, second, AM/PM.
struct DateParts {
  int day = 30, month = 12, year = 1899, hour = 0, minute = 0, second = 0;
};

DateParts PartsOf(const std::tm& local) {
  return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec};
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsValidDate(const DateParts& parts) {
  constexpr std::array<int, 12> kDaysInMonth{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (parts.year < 1 || parts.year > 9999 || parts.month < 1 || parts.month > 12) return false;
  const int days = kDaysInMonth[parts.month - 1] + (parts.month == 2 && IsLeapYear(parts.year) ? 1 : 0);
  return parts.day >= 1 && parts.day <= days && parts.hour <= 23 && parts.minute <= 59 && parts.second <= 59;
}

// A stored date that does not form a valid date (left by an older writer) shows as the
// date-time 0, 30.12.1899 0:00:00, which no real message carries.
DateParts ParseListDate(std::u16string_view text) {
  const DateParts parts{DateField(text, 0), DateField(text, 1), DateField(text, 2),
                        DateField(text, 3), DateField(text, 4), DateField(text, 5)};
  return IsValidDate(parts) ? parts : DateParts{};
}

class RecordWriter {
 public:
  // Lists stored by older engines may still hold a TAB or line break in a header field.
  void Field(std::u16string_view text) {
    m_text.append(SingleLineField(text));
    m_text.push_back(u'\t');
  }
  void Number(std::int64_t value) { Field(DecimalText(value)); }
  void Date(const DateParts& parts) {
    for (const int value : {parts.day, parts.month, parts.year, parts.hour, parts.minute, parts.second}) Number(value);
    Field(parts.hour >= 12 ? u"PM" : u"AM");
  }
  std::u16string Take() { return std::move(m_text); }

 private:
  std::u16string m_text = u"\b\t";
};

std::u16string NowInListForm() {
  const std::tm now = store::FromDateTime(store::Now());
  return MailDateText(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min);
}

}  // namespace

int DateField(std::u16string_view text, int k) {
  std::u16string_view field;
  for (int index = 0; index <= k; ++index) {
    if (text.empty()) return 0;
    std::size_t cut = text.find(u'.');
    if (cut == std::u16string_view::npos) cut = text.find(u' ');
    if (cut == std::u16string_view::npos) cut = text.find(u':');
    if (cut == std::u16string_view::npos) {
      field = text;
      text = {};
    } else {
      field = text.substr(0, cut);
      text = text.substr(cut + 1);
    }
  }
  // No date part needs more digits than an int holds; a field that does is no date.
  return bf::text::ParseDecimal<int>(bf::text::LeadingDigits(field)).value_or(0);
}

std::u16string MailboxRecord(std::u16string_view account) {
  if (!accounts::AccountListed(account)) return {};
  const CachedMessageLists lists = ReadCachedLists(account, FullUidListUse::kLeftOut);
  const std::size_t slots = lists.uid.size();
  auto number = [&](std::u16string_view value) { return store::ReadInteger(value, kServerList, account); };

  RecordWriter record;
  record.Field(account);
  const store::DateTime lastUpdate = store::ReadFloat(u"LastUpdate", kServerList, account);
  record.Date(PartsOf(store::FromDateTime(lastUpdate == 0 ? store::Now() : lastUpdate)));
  record.Number(number(u"MailBoxSize"));
  record.Number(number(u"UnreadCount"));
  record.Number(number(u"TotalCount"));
  record.Number(number(u"Status"));
  record.Field(store::ReadString(u"StatusInfo", kServerList, account));
  record.Number(number(u"PermanentError"));
  record.Number(number(u"NewItemsCount"));
  record.Number(static_cast<std::int64_t>(slots));

  for (const auto* column : {&lists.md5, &lists.subject, &lists.isRead, &lists.senders, &lists.receivers, &lists.cc,
                             &lists.size, &lists.hasAttachments, &lists.priority})
    for (std::size_t i = 0; i < slots; ++i) record.Field(EntryAt(*column, i));

  // An empty date item (the final pseudo-message's among them) shows the current time; a slot
  // beyond the end of a shorter MailDate list has empty fields, like every other column.
  std::vector<std::optional<DateParts>> dates;
  dates.reserve(slots);
  const std::u16string now = NowInListForm();
  for (std::size_t i = 0; i < slots; ++i) {
    if (i >= lists.date.size()) {
      dates.emplace_back();
      continue;
    }
    const std::u16string& stored = lists.date[i];
    dates.push_back(ParseListDate(stored.empty() ? now : stored));
  }
  // Column by column: all days, then all months, and so on.
  using Part = int DateParts::*;
  for (const Part part : {&DateParts::day, &DateParts::month, &DateParts::year, &DateParts::hour, &DateParts::minute,
                          &DateParts::second})
    for (const auto& date : dates) date ? record.Number((*date).*part) : record.Field({});
  for (const auto& date : dates) record.Field(!date ? u"" : date->hour >= 12 ? u"PM" : u"AM");
  return record.Take();
}

std::u16string MailboxDataText(const std::vector<std::u16string>& identifiers) {
  std::u16string text;
  for (const auto& identifier : identifiers) text += MailboxRecord(accounts::AccountByIdentifier(identifier));
  text += u"\r\n";
  return text;
}

bf::Status WriteMailboxData(const std::vector<std::u16string>& identifiers) {
  const std::string bytes = bf::text::ToCp1252(MailboxDataText(identifiers));
  // Senders and subjects of the user's mail: readable by the user alone (the gadget runs as
  // the same user).
  constexpr unsigned kPrivateFileMode = 0600;
  return bf::os::WriteFileAtomically(store::EngineFolder() + kMailboxDataFile, bytes, kPrivateFileMode);
}

}  // namespace ostrel::checking

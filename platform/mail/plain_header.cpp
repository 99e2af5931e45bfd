/*
 * Decodes a message header without GMime when it is plain enough to be read in one way only, and
 * returns none for a block it will not judge. DecodePlainHeader lets ReadFields cut the block into
 * raw field values, then gives each to a narrow parser for addresses, date or media type; one
 * refusal from any of them refuses the whole header. The raw values are views into the caller's
 * bytes, so those must stay in place during the call, while the finished MessageHeader owns its
 * strings. None is therefore an answer about form, not a finding that the message is broken.
 */
#include "platform/mail/plain_header.h"

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <ctime>

#include "platform/mail/header_fields.h"
#include "platform/text/leading_integer.h"
#include "platform/text/utf.h"

namespace bf::mail {
namespace {

using std::string_view;
constexpr std::size_t npos = string_view::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlnum(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAtext(char c) { return IsAlnum(c) || string_view("!#$%&'*+-/=?^_`{|}~").find(c) != npos; }
bool IsTokenChar(char c) { return c > ' ' && c < 0x7f && string_view("()<>@,;:\\\"/[]?=").find(c) == npos; }

// True for an empty text as well, so callers that need at least one character test for that
// themselves, as Number does with minLength and MediaTypeOf with type.empty().
bool All(string_view text, bool (*test)(char)) {
  for (const char c : text)
    if (!test(c)) return false;
  return true;
}

std::size_t SkipBlanks(string_view text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

string_view TrimBlanks(string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// --- the fields -------------------------------------------------------------------------------

enum Field { kFrom, kTo, kCc, kSubject, kDate, kContentType, kXPriority, kImportance, kMsMailPriority, kFieldCount };
// The order must match Field, because FieldNamed casts the index of the matching name straight to
// the enumerator.
constexpr std::array<string_view, kFieldCount> kFieldNames{
    "from", "to", "cc", "subject", "date", "content-type", "x-priority", "importance", "x-msmail-priority"};
// The value of each field read, as sent (folds in it, the final line end not); none when absent.
using Fields = std::array<std::optional<string_view>, kFieldCount>;

// None means a field that is not read here; ReadFields still checks its syntax but stores nothing
// for it.
std::optional<Field> FieldNamed(string_view name) {
  for (std::size_t i = 0; i < kFieldCount; ++i)
    if (text::EqualsIgnoringAsciiCase(name, kFieldNames[i])) return static_cast<Field>(i);
  return std::nullopt;
}

// Bytes of 0x80 and above fail whether char is signed (they are negative) or unsigned (they exceed
// 0x7e), so raw 8-bit text refuses the block.
bool IsPrintableOrTab(char c) { return (c >= ' ' && c < 0x7f) || c == '\t'; }
bool IsFieldNameChar(char c) { return c > ' ' && c < 0x7f && c != ':'; }

// The fields read from a header block in which every line is a field or the fold of one,
// printable ASCII ending in CRLF, up to the blank line or the end; none for any other block.
std::optional<Fields> ReadFields(string_view bytes) {
  Fields fields;
  std::optional<Field> open;  // the field read whose value the next fold continues
  bool inField = false;
  std::size_t valueStart = 0, valueEnd = 0;
  // Stores the value collected for the open field. It must run before valueStart and valueEnd move
  // on to the next field, and once more after the loop, since no later field line closes the last
  // one.
  auto close = [&] {
    if (!open) return true;
    if (fields[*open]) return false;  // given twice: which one counts is the MIME part's call
    fields[*open] = bytes.substr(valueStart, valueEnd - valueStart);
    open.reset();
    return true;
  };
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    // A last line without its CRLF refuses the block; a bare LF or CR is caught by the character
    // test below.
    if (end == npos) return std::nullopt;
    const string_view line = bytes.substr(at, end - at);
    if (!All(line, IsPrintableOrTab)) return std::nullopt;
    if (line.empty()) {
      if (at == 0) return std::nullopt;  // a body without a header
      break;
    }
    if (IsBlank(line.front())) {
      // A fold needs a field before it and something other than blanks on it. Moving only valueEnd
      // keeps the value one continuous view with the CRLF inside, which is why the address, date
      // and type parsers each deal with line breaks.
      if (!inField || TrimBlanks(line).empty()) return std::nullopt;
      valueEnd = end;
    } else {
      const std::size_t colon = line.find(':');
      // close() comes last so that it files the previous field while its bounds are still intact.
      // For "To: a@b" at offset 0 the colon is at 2, so the new value runs from 3 to 7 and keeps
      // its leading blank.
      if (colon == npos || colon == 0 || !All(line.substr(0, colon), IsFieldNameChar) || !close()) return std::nullopt;
      inField = true;
      open = FieldNamed(line.substr(0, colon));
      valueStart = at + colon + 1;
      valueEnd = end;
    }
    at = end + 2;
  }
  if (!close()) return std::nullopt;
  return fields;
}

// Looks only for the opening "=?", so text that merely contains those two characters is refused
// too; no encoded word can slip through as literal text.
bool HasEncodedWord(string_view value) { return value.find("=?") != npos; }

// --- addresses --------------------------------------------------------------------------------

bool IsDotAtom(string_view text, bool (*isAtom)(char)) {
  // Dots may only stand between atoms: "a.b" passes, ".a", "a." and "a..b" do not.
  if (text.empty() || text.front() == '.' || text.back() == '.' || text.find("..") != npos) return false;
  for (const char c : text)
    if (c != '.' && !isAtom(c)) return false;
  return true;
}

bool IsDomainChar(char c) { return IsAlnum(c) || c == '-'; }

// local@domain, the domain in ASCII form only: an "xn--" label would be shown decoded.
bool IsAddrSpec(string_view address) {
  const std::size_t at = address.find('@');
  // Exactly one "@" is allowed. Quoted local parts and bracketed address literals fail the atom
  // tests below.
  if (at == npos || address.find('@', at + 1) != npos) return false;
  const string_view domain = address.substr(at + 1);
  return IsDotAtom(address.substr(0, at), IsAtext) && IsDotAtom(domain, IsDomainChar) &&
         text::AsciiLower(domain).find("xn--") == npos;
}

bool IsPhraseChar(char c) { return IsAtext(c) || c == '.' || IsBlank(c); }

// Words of atoms and dots, each led by an atom, with blanks between them; kept as written.
bool IsPhrase(string_view phrase) {
  if (phrase.empty() || IsBlank(phrase.back()) || !All(phrase, IsPhraseChar)) return false;
  for (std::size_t at = 0; at < phrase.size();) {
    // A dot may end or join a word but not begin one: "J. Smith" passes, "J . Smith" does not. A
    // leading blank fails here as well.
    if (!IsAtext(phrase[at])) return false;
    while (at < phrase.size() && !IsBlank(phrase[at])) ++at;
    at = SkipBlanks(phrase, at);
  }
  return true;
}

// "<address>" at `at`, which is moved past it.
std::optional<MailAddress> AngleAddress(string_view text, std::size_t& at, string_view name) {
  // Expects text[at] to be "<" and leaves `at` alone when it refuses. Blanks inside the brackets
  // are refused by IsAddrSpec.
  const std::size_t close = text.find('>', at + 1);
  if (close == npos) return std::nullopt;
  const string_view address = text.substr(at + 1, close - at - 1);
  if (!IsAddrSpec(address)) return std::nullopt;
  at = close + 1;
  return MailAddress{text::U16(name), text::U16(address)};
}

// One mailbox at `at`: address, Name <address>, "Name" <address> or <address>.
std::optional<MailAddress> Mailbox(string_view text, std::size_t& at) {
  // `at` must be inside the text and on a non-blank character; AddressList skips blanks and checks
  // for the end before each call.
  if (text[at] == '"') {
    const std::size_t close = text.find('"', at + 1);
    if (close == npos) return std::nullopt;
    const string_view name = text.substr(at + 1, close - at - 1);
    // A backslash would need unescaping and blanks at the edges would raise the question of
    // trimming, so both are refused. An empty pair of quotes is accepted as an empty name.
    if (name.find('\\') != npos || (!name.empty() && (IsBlank(name.front()) || IsBlank(name.back()))))
      return std::nullopt;
    at = SkipBlanks(text, close + 1);
    if (at == text.size() || text[at] != '<') return std::nullopt;
    return AngleAddress(text, at, name);
  }
  if (text[at] == '<') return AngleAddress(text, at, {});
  const std::size_t end = text.find_first_of("<,", at);
  const string_view run = TrimBlanks(text.substr(at, end == npos ? npos : end - at));
  if (end != npos && text[end] == '<') {
    if (!IsPhrase(run)) return std::nullopt;
    at = end;
    return AngleAddress(text, at, run);
  }
  if (!IsAddrSpec(run)) return std::nullopt;
  // The run starts exactly at `at`, as the caller has skipped leading blanks, so adding its length
  // lands just behind the address; blanks after it are left to the caller.
  at += run.size();
  return MailAddress{{}, text::U16(run)};
}

// A list of mailboxes separated by commas, folded (if at all) only after a comma.
std::optional<std::vector<MailAddress>> AddressList(string_view value) {
  if (HasEncodedWord(value)) return std::nullopt;
  for (std::size_t fold = value.find("\r\n"); fold != npos; fold = value.find("\r\n", fold + 2)) {
    // Finds the last non-blank character before the fold, which must be a comma. The fold == 0
    // case only keeps the subtraction from wrapping; such a value is refused on the next line.
    const std::size_t before = value.find_last_not_of(" \t", fold == 0 ? npos : fold - 1);
    if (fold == 0 || before == npos || value[before] != ',') return std::nullopt;
  }
  const std::string text = bf::text::WithoutLineBreaks(value);
  std::vector<MailAddress> list;
  std::size_t at = SkipBlanks(text, 0);
  // A field with nothing but blanks is an empty list, not a refusal.
  if (at == text.size()) return list;
  for (;;) {
    auto mailbox = Mailbox(text, at);
    if (!mailbox) return std::nullopt;
    list.push_back(std::move(*mailbox));
    at = SkipBlanks(text, at);
    if (at == text.size()) return list;
    if (text[at] != ',') return std::nullopt;
    at = SkipBlanks(text, at + 1);
    if (at == text.size()) return std::nullopt;
  }
}

// --- the date ---------------------------------------------------------------------------------

constexpr std::array<string_view, 7> kWeekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<string_view, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// month counts from 1 to 12; anything else would index outside kDays.
int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the date (proleptic Gregorian calendar).
std::int64_t DaysFromEpoch(int year, int month, int day) {
  // Years are counted from March, so the leap day falls at the end and month lengths follow one
  // formula. For 1970-01-01, y is 1969, era 4, yearOfEra 369 and dayOfYear 306; dayOfEra is
  // 135080, and 4 * 146097 + 135080 - 719468 gives 0.
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = y / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return std::int64_t{era} * 146097 + dayOfEra - 719468;
}

// Signs and blanks are refused along with wrong lengths; callers ask for at most four digits,
// which fit an int.
std::optional<int> Number(string_view digits, std::size_t minLength, std::size_t maxLength) {
  if (digits.size() < minLength || digits.size() > maxLength || !All(digits, IsDigit)) return std::nullopt;
  return text::ParseDecimal<int>(digits);
}

// The match is exact, case included, and the index starts at 0: Sunday is 0, and January is 0
// until DateValue adds 1.
template <std::size_t N>
std::optional<int> IndexOf(const std::array<string_view, N>& names, string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<int>(i);
  return std::nullopt;
}

// The next blank-separated token of `text` from `at`.
string_view NextToken(string_view text, std::size_t& at) {
  // At the end of the text the token is empty, so DateValue can read all its tokens first and have
  // missing ones fail the later checks.
  at = SkipBlanks(text, at);
  std::size_t end = at;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  const string_view token = text.substr(at, end - at);
  at = end;
  return token;
}

// "[Mon, ]2 Jan 2006 15:04[:05] +0700[ (comment)]" with a weekday (if any) that fits the date.
std::optional<std::int64_t> DateValue(string_view value) {
  // A carriage return can only come from a fold here, so a folded date is refused.
  if (value.find('\r') != npos) return std::nullopt;
  const string_view text = TrimBlanks(value);
  std::size_t at = 0;
  string_view token = NextToken(text, at);
  std::optional<int> weekday;
  if (token.size() == 4 && token.back() == ',') {
    weekday = IndexOf(kWeekdays, token.substr(0, 3));
    if (!weekday) return std::nullopt;
    token = NextToken(text, at);
  }
  // Each NextToken call advances `at`, so these declarations must keep the order in which the
  // parts are written.
  const auto day = Number(token, 1, 2);
  const auto month = IndexOf(kMonths, NextToken(text, at));
  const auto year = Number(NextToken(text, at), 4, 4);
  const string_view time = NextToken(text, at);
  const string_view zone = NextToken(text, at);
  // This must precede the next check, which dereferences year and month. The year range also keeps
  // the day count positive, so the weekday remainder below cannot be negative.
  if (!day || !month || !year || *year < 1971 || *year > 2037) return std::nullopt;
  if (*day < 1 || *day > DaysInMonth(*year, *month + 1)) return std::nullopt;
  // The length is settled before time[2] and time[5] are indexed.
  if (time.size() != 5 && time.size() != 8) return std::nullopt;
  if (time[2] != ':' || (time.size() == 8 && time[5] != ':')) return std::nullopt;
  const auto hour = Number(time.substr(0, 2), 2, 2);
  const auto minute = Number(time.substr(3, 2), 2, 2);
  const auto second = time.size() == 8 ? Number(time.substr(6, 2), 2, 2) : std::optional<int>(0);
  if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
  if (zone.size() != 5 || (zone[0] != '+' && zone[0] != '-')) return std::nullopt;
  const auto zoneHours = Number(zone.substr(1, 2), 2, 2);
  const auto zoneMinutes = Number(zone.substr(3, 2), 2, 2);
  if (!zoneHours || !zoneMinutes || *zoneHours > 14 || *zoneMinutes > 59) return std::nullopt;
  // Only a comment may follow the zone.
  const string_view rest = TrimBlanks(text.substr(at));
  // The first parenthesis or backslash after the opening one must be the final character: "(CET)"
  // passes, while nested, escaped or second comments do not.
  if (!rest.empty() &&
      (rest.front() != '(' || rest.back() != ')' || rest.find_first_of("()\\", 1) != rest.size() - 1))
    return std::nullopt;
  const std::int64_t days = DaysFromEpoch(*year, *month + 1, *day);
  // For 2 Jan 2006 the day count is 13150, and 13154 % 7 is 1, Monday.
  if (weekday && (days + 4) % 7 != *weekday) return std::nullopt;  // 1970-01-01 was a Thursday
  // The sign covers hours and minutes together. 15:04 +0700 is 54240 seconds into the day less
  // 25200, which is 29040, or 08:04 UTC.
  const int offset = (zone[0] == '-' ? -1 : 1) * (*zoneHours * 3600 + *zoneMinutes * 60);
  return days * 86400 + *hour * 3600 + *minute * 60 + *second - offset;
}

// --- the content type -------------------------------------------------------------------------

// "type/subtype", then parameters "; name=value" or "; name=\"value\"".
std::optional<std::string> MediaTypeOf(string_view value) {
  if (HasEncodedWord(value)) return std::nullopt;
  const std::string text = bf::text::WithoutLineBreaks(value);
  const string_view unfolded = TrimBlanks(text);
  const std::size_t slash = unfolded.find('/');
  if (slash == npos) return std::nullopt;
  std::size_t end = slash + 1;
  while (end < unfolded.size() && IsTokenChar(unfolded[end])) ++end;
  const string_view type = unfolded.substr(0, slash);
  const string_view subtype = unfolded.substr(slash + 1, end - slash - 1);
  if (type.empty() || subtype.empty() || !All(type, IsTokenChar)) return std::nullopt;
  // Parameters are checked for form and then dropped. A trailing ";" or blanks around "=" refuse
  // the value.
  for (std::size_t at = SkipBlanks(unfolded, end); at < unfolded.size();) {
    if (unfolded[at] != ';') return std::nullopt;
    at = SkipBlanks(unfolded, at + 1);
    const std::size_t nameStart = at;
    while (at < unfolded.size() && IsTokenChar(unfolded[at])) ++at;
    if (at == nameStart || at == unfolded.size() || unfolded[at] != '=') return std::nullopt;
    ++at;
    // A quoted value may contain ";" or be empty; an unquoted one must have at least one token
    // character.
    if (at < unfolded.size() && unfolded[at] == '"') {
      const std::size_t close = unfolded.find('"', at + 1);
      if (close == npos || unfolded.substr(at + 1, close - at - 1).find('\\') != npos) return std::nullopt;
      at = close + 1;
    } else {
      const std::size_t valueStart = at;
      while (at < unfolded.size() && IsTokenChar(unfolded[at])) ++at;
      if (at == valueStart) return std::nullopt;
    }
    at = SkipBlanks(unfolded, at);
  }
  return text::AsciiLower(type) + "/" + text::AsciiLower(subtype);
}

bool IsZoneNameChar(char c) { return IsAlnum(c) || c == '_' || c == '-' || c == '+' || c == '/'; }

// Whether the C library and GLib take the local zone from the same file: /etc/localtime while
// TZ is unset, or a zone of the system's database that TZ names ("Europe/Berlin", ":UTC").
// Rules written into TZ itself ("CET-1CEST,M3.5.0,M10.5.0/3"), another database (TZDIR) and
// the leap-second zones are left to GLib.
bool ZoneIsReadAlike() {
  // The date is made local by localtime_r here and by GLib in the MIME decoder, so both must use
  // the same zone data to show the same clock time for one message.
  const char* zone = std::getenv("TZ");
  if (!zone) return true;
  string_view name(zone);
  if (!name.empty() && name.front() == ':') name.remove_prefix(1);
  if (std::getenv("TZDIR") || name.empty() || name.front() == '/' || name.find("..") != npos ||
      name.starts_with("right/") || !All(name, IsZoneNameChar))
    return false;
  struct stat file{};
  // The file must exist and be regular: "Europe" names a directory, and a rule such as "CET-1CEST"
  // passes the character test but is normally no file in the database.
  return ::stat(("/usr/share/zoneinfo/" + std::string(name)).c_str(), &file) == 0 && S_ISREG(file.st_mode);
}

}  // namespace

LocalDateTime LocalTimeOf(std::int64_t secondsUtc) {
  const auto instant = static_cast<std::time_t>(secondsUtc);
  std::tm parts{};
  // If the local conversion fails, the fields are filled in UTC instead of being left at zero.
  if (!::localtime_r(&instant, &parts)) ::gmtime_r(&instant, &parts);
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

std::optional<MessageHeader> DecodePlainHeader(std::string_view bytes) {
  MessageHeader header;
  // A blank header yields the default MessageHeader, as in DecodeMessageHeader, and not a refusal.
  if (IsBlankHeader(bytes)) return header;
  const std::optional<Fields> fields = ReadFields(bytes);
  if (!fields) return std::nullopt;
  const Fields& f = *fields;
  // Receives the From list, of which only the first mailbox is kept; the other mailboxes must
  // still parse, or the header is refused.
  std::vector<MailAddress> none;
  for (const auto& [field, list] : {std::pair{kFrom, &none}, std::pair{kTo, &header.to}, std::pair{kCc, &header.cc}}) {
    if (!f[field]) continue;
    auto addresses = AddressList(*f[field]);
    if (!addresses) return std::nullopt;
    *list = std::move(*addresses);
  }
  if (!none.empty()) header.from = std::move(none.front());
  // These fields are not parsed for structure, so an encoded word is the one thing in them that
  // refuses the header.
  for (const Field unstructured : {kSubject, kXPriority, kImportance, kMsMailPriority})
    if (f[unstructured] && HasEncodedWord(*f[unstructured])) return std::nullopt;
  if (f[kSubject]) header.subject = text::U16(UnfoldedValue(*f[kSubject]));
  if (f[kDate]) {
    // Asked only when there is a Date, so an unusual TZ does not matter to a header without one. A
    // date that DateValue refuses gives up the whole header, where hasDate = false would claim
    // that the field is absent or unreadable.
    if (!ZoneIsReadAlike()) return std::nullopt;
    const auto utc = DateValue(*f[kDate]);
    if (!utc) return std::nullopt;
    header.hasDate = true;
    header.dateUtc = *utc;
    header.date = LocalTimeOf(*utc);
  }
  header.mediaType = "text/plain";
  if (f[kContentType]) {
    auto mediaType = MediaTypeOf(*f[kContentType]);
    if (!mediaType) return std::nullopt;
    header.mediaType = std::move(*mediaType);
    // Keeps the parameters and the letter case as sent, unlike mediaType, which is the lower-case
    // "type/subtype" alone.
    header.contentType = UnfoldedValue(*f[kContentType]);
  }
  header.priority = PriorityOf(f[kXPriority], f[kImportance], f[kMsMailPriority]);
  return header;
}

}  // namespace bf::mail

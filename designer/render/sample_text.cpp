#include "designer/render/sample_text.h"

#include "designer/model/lenient_number.h"

#include <QTime>

namespace kestrine::canvas {
namespace {

struct Replacement {
  const char16_t* placeholder;
  QString value;
};

void ReplaceAll(QString& text, std::initializer_list<Replacement> replacements) {
  // Once the last placeholder is gone, the remaining groups need no search.
  if (!text.contains(u'%')) return;
  for (const Replacement& r : replacements) {
    const QStringView placeholder(r.placeholder);
    text.replace(placeholder.data(), placeholder.size(), r.value.constData(), r.value.size(), Qt::CaseSensitive);
  }
}

QString Number(int value) { return QString::number(value); }
QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// A 12-hour face that shows hours 0..12 unchanged with "AM" and later hours less 12 with "PM".
int TwelveHour(int hour) { return hour > 12 ? hour - 12 : hour; }
QString Meridiem(int hour) { return hour > 12 ? QStringLiteral("PM") : QStringLiteral("AM"); }

enum class Flavour { Gadget, Flyout };

// The subject and sender placeholders run over the digits the gadget offers to authors (1..5)
// and 0, which older themes use.
constexpr int kLastMessageDigit = 5;

void ReplaceMessageSummaries(QString& text) {
  for (int d = 0; d <= kLastMessageDigit; ++d) {
    text.replace(QStringLiteral("%S%1%").arg(d), QString::fromUtf16(kSampleSubject), Qt::CaseSensitive);
    text.replace(QStringLiteral("%F%1%").arg(d), QString::fromUtf16(kSampleSenderAddress), Qt::CaseSensitive);
  }
}

void ReplaceIcons(QString& text) {
  ReplaceAll(text, {{u"%ic_read%", QStringLiteral("[read icon]")},
                    {u"%ic_unread%", QStringLiteral("[unread icon]")},
                    {u"%ic_lowest%", QStringLiteral("[lowest icon]")},
                    {u"%ic_low%", QStringLiteral("[low icon]")},
                    {u"%ic_normal%", QStringLiteral("[normal icon]")},
                    {u"%ic_high%", QStringLiteral("[high icon]")},
                    {u"%ic_highest%", QStringLiteral("[highest icon]")},
                    {u"%ic_att%", QStringLiteral("[attachment icon]")},
                    {u"%ic_noatt%", QStringLiteral("[no attachments icon]")}});
}

// One environment variable per call: the first "%env_" of the pattern names it.
void ReplaceEnvironment(QString& text, const QString& pattern) {
  static const QString kEnvStart = QStringLiteral("%env_");
  const qsizetype start = pattern.indexOf(kEnvStart, 0, Qt::CaseSensitive);
  if (start < 0) return;
  const qsizetype nameStart = start + kEnvStart.size();
  const qsizetype end = pattern.indexOf(u'%', nameStart);
  if (end < 0) return;  // an unfinished placeholder names nothing
  const QString name = pattern.mid(nameStart, end - nameStart);
  const QString value = name.isEmpty() ? QString() : qEnvironmentVariable(name.toLocal8Bit().constData());
  text.replace(kEnvStart + name + u'%', value, Qt::CaseSensitive);
}

void ReplaceMessageFields(QString& text) {
  ReplaceAll(text, {{u"%uid%", QStringLiteral("01ab0294bdcde02934cd")},
                    {u"%su%", QStringLiteral("Hello Friend, this is example subject of the mail.")},
                    {u"%re%", QStringLiteral("Unread")},
                    {u"%se%", QString::fromUtf16(kSampleSenderAddress)},
                    {u"%to%", QString::fromUtf16(kSampleRecipientAddresses)},
                    {u"%cc%", QString::fromUtf16(kSampleCopyAddress)},
                    {u"%si%", QStringLiteral("1024")},
                    {u"%sik%", QStringLiteral("128.4")},
                    {u"%siM%", QStringLiteral("40.29")},
                    {u"%siG%", QStringLiteral("1.3")},
                    {u"%at%", QStringLiteral("Attachments")},
                    {u"%pr%", QStringLiteral("Highest")},
                    {u"%rd%", QStringLiteral("1")},
                    {u"%rm%", QStringLiteral("5")},
                    {u"%ry%", QStringLiteral("10")},
                    {u"%rY%", QStringLiteral("2010")},
                    {u"%rh%", QStringLiteral("9")},
                    {u"%rH%", QStringLiteral("21")},
                    {u"%rmi%", QStringLiteral("12")},
                    {u"%rs%", QStringLiteral("32")},
                    {u"%rA%", QStringLiteral("PM")}});
}

QString Expand(const QString& pattern, int mailbox, const SampleContext& context, Flavour flavour) {
  // Every placeholder starts with "%", and most texts the preview draws, ten times a second, hold
  // none: they skip the clock and the number texts below.
  if (!pattern.contains(u'%')) return pattern;
  const QDateTime now = context.now.isValid() ? context.now : QDateTime::currentDateTime();
  const QDate date = now.date();
  const QTime time = now.time();
  const int hour = time.hour();
  const QString day = Number(date.day());
  const QString month = Number(date.month());
  const QString shortYear = TwoDigits(date.year() % 100);
  const QString longYear = Number(date.year());
  const int unread = context.counts ? context.counts->UnreadOf(mailbox) : 0;
  const int total = context.counts ? context.counts->TotalOf(mailbox) : 0;

  QString text = pattern;
  const QString mailboxName =
      (flavour == Flavour::Gadget ? QStringLiteral("MAILBOX") : QStringLiteral("My Mailbox #")) + Number(mailbox);
  ReplaceAll(text, {{u"%c%", mailboxName}});
  ReplaceMessageSummaries(text);
  ReplaceAll(text, {{u"%u%", Number(unread)}, {u"%t%", Number(total)}});
  ReplaceAll(text, {{u"%ld%", day}, {u"%lm%", month}, {u"%ly%", shortYear}, {u"%lY%", longYear}});
  ReplaceAll(text, {{u"%mbs%", QStringLiteral("65535")},
                    {u"%mbk%", QStringLiteral("60000")},
                    {u"%mbM%", QStringLiteral("55.05")},
                    {u"%mbG%", QStringLiteral("3.22")}});
  if (flavour == Flavour::Flyout) ReplaceIcons(text);
  ReplaceAll(text, {{u"%lh%", Number(TwelveHour(hour))},
                    {u"%lH%", Number(hour)},
                    {u"%lmi%", TwoDigits(time.minute())},
                    {u"%lA%", Meridiem(hour)}});
  ReplaceAll(text, {{u"%ms%", QStringLiteral("Updating")}, {u"%mst%", QStringLiteral("DNS Error")}});
  ReplaceAll(text, {{u"%nh%", QStringLiteral("0")},
                    {u"%nm%", QStringLiteral("00")},
                    {u"%ns%", QStringLiteral("00")},
                    {u"%nM%", QStringLiteral("0")}});
  ReplaceAll(text, {{u"%d%", day}, {u"%m%", month}, {u"%y%", shortYear}, {u"%Y%", longYear}});
  ReplaceAll(text, {{u"%h%", Number(TwelveHour(hour))},
                    {u"%H%", Number(hour)},
                    {u"%mi%", TwoDigits(time.minute())},
                    {u"%s%", TwoDigits(time.second())},
                    {u"%A%", Meridiem(hour)}});
  ReplaceEnvironment(text, pattern);
  if (flavour == Flavour::Flyout) ReplaceMessageFields(text);
  return text;
}

// Cuts to the first `count` UTF-16 units without leaving half of a surrogate pair behind.
QString FirstUnits(const QString& text, int count) {
  if (count <= 0) return {};
  if (count >= text.size()) return text;
  QString cut = text.left(count);
  if (cut.back().isHighSurrogate()) cut.chop(1);
  return cut;
}

QString FitToWidth(const QString& text, int maxWidth, const TextWidthMeasure& measure) {
  // Widths grow with every character, so a text that fits as a whole keeps every character.
  if (measure(text) < maxWidth) return text;
  QString fitted;
  for (qsizetype at = 0; at < text.size();) {
    const qsizetype step = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    const QString candidate = fitted + text.mid(at, step);
    if (measure(candidate) >= maxWidth) break;
    fitted = candidate;
    at += step;
  }
  return fitted;
}

}  // namespace

void SampleCounts::Resize(int count, std::mt19937& random) {
  if (count < 0) count = 0;
  std::uniform_int_distribution<int> sample(0, kMaxSampleCount);
  const auto size = static_cast<std::size_t>(count);
  SampleUnread.resize(std::min(SampleUnread.size(), size));
  SampleTotal.resize(std::min(SampleTotal.size(), size));
  while (SampleUnread.size() < size) SampleUnread.push_back(sample(random));
  while (SampleTotal.size() < size) SampleTotal.push_back(sample(random));
}

SampleCounts SampleCounts::Fixed(int count) {
  SampleCounts counts;
  for (int k = 0; k < count; ++k) {
    counts.SampleUnread.push_back(3 + 7 * k);
    counts.SampleTotal.push_back(120 + 11 * k);
  }
  return counts;
}

int SampleCounts::UnreadOf(int mailbox) const {
  return mailbox >= 0 && static_cast<std::size_t>(mailbox) < SampleUnread.size() ? SampleUnread[mailbox] : 0;
}

int SampleCounts::TotalOf(int mailbox) const {
  return mailbox >= 0 && static_cast<std::size_t>(mailbox) < SampleTotal.size() ? SampleTotal[mailbox] : 0;
}

QString SampleText(const QString& pattern, int mailbox, const SampleContext& context, const TextWidthMeasure& measure,
                   const QString& maxWidth, const QString& maxLength) {
  QString text = Expand(pattern, mailbox, context, Flavour::Gadget);
  if (!maxLength.isEmpty()) text = FirstUnits(text, ReadLenientNumber(maxLength));
  if (!maxWidth.isEmpty() && measure) text = FitToWidth(text, ReadLenientNumber(maxWidth), measure);
  return text;
}

QString FlyoutSampleText(const QString& pattern, int mailbox, const SampleContext& context) {
  return Expand(pattern, mailbox, context, Flavour::Flyout);
}

}  // namespace kestrine::canvas

/*
 * Turns theme texts with "%...%" placeholders into what the preview shows, using a stored mailbox
 * where there is one and sample values elsewhere. SampleText and FlyoutSampleText both go through
 * Expand; the first can then cut the result to a length and a width, the second also fills in
 * icons and the fields of one message. Expand applies its groups of replacements one after another
 * to the same string, so a later group also sees the values put in by earlier ones, and their
 * order is part of the result. SampleCounts supplies the unread and total numbers for mailboxes
 * without stored data.
 */
#include "designer/render/sample_text.h"

#include "designer/model/lenient_number.h"

#include <QTime>

namespace kestrine::canvas {
namespace {

// The placeholder is a zero-terminated literal whose length is found when it is used. The value is
// built before ReplaceAll runs, even if the placeholder does not occur.
struct Replacement {
  const char16_t* placeholder;
  QString value;
};

void ReplaceAll(QString& text, std::initializer_list<Replacement> replacements) {
  // Once the last placeholder is gone, the remaining groups need no search.
  if (!text.contains(u'%')) return;
  // Replacements run in list order, each over the whole text. Case matters throughout: "%y%" and
  // "%Y%" are different placeholders.
  for (const Replacement& r : replacements) {
    const QStringView placeholder(r.placeholder);
    text.replace(placeholder.data(), placeholder.size(), r.value.constData(), r.value.size(), Qt::CaseSensitive);
  }
}

QString Number(int value) { return QString::number(value); }
// Pads to two places, so 7 becomes "07"; a longer number is not cut, which is why years are
// reduced with % 100 first.
QString TwoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// A 12-hour face that shows hours 0..12 unchanged with "AM" and later hours less 12 with "PM".
int TwelveHour(int hour) { return hour > 12 ? hour - 12 : hour; }
// Takes the 24-hour value, not the result of TwelveHour, which no longer tells morning from
// evening.
QString Meridiem(int hour) { return hour > 12 ? QStringLiteral("PM") : QStringLiteral("AM"); }

// The flyout flavour adds the icon and message placeholders and names a sample mailbox
// differently; the rest of the expansion is common to both.
enum class Flavour { Gadget, Flyout };

// The subject and sender placeholders run over the digits the gadget offers to authors (1..5)
// and 0, which older themes use.
constexpr int kLastMessageDigit = 5;

// The subject and sender of the newest messages ("%S1%" the newest); sample mail shows the same
// sample message for every digit.
void ReplaceMessageSummaries(QString& text, const document::RealMailbox* real) {
  for (int d = 0; d <= kLastMessageDigit; ++d) {
    QString subject = QString::fromUtf16(kSampleSubject);
    QString sender = QString::fromUtf16(kSampleSenderAddress);
    // "%S0%" names no message of its own: it keeps the sample.
    if (real && d > 0) {
      // Digit 1 is messages[0]. A digit beyond the stored messages gives an empty string, so its
      // placeholder vanishes instead of showing sample data.
      const auto n = static_cast<std::size_t>(d - 1);
      subject = n < real->messages.size() ? real->messages[n].subject : QString();
      sender = n < real->messages.size() ? real->messages[n].sender : QString();
    }
    // arg() fills "%1" alone and leaves "%S" and the closing "%" as they are, so d = 3 searches
    // for "%S3%".
    text.replace(QStringLiteral("%S%1%").arg(d), subject, Qt::CaseSensitive);
    text.replace(QStringLiteral("%F%1%").arg(d), sender, Qt::CaseSensitive);
  }
}

void ReplaceIcons(QString& text) {
  // Icons are shown as words in brackets, since the expansion yields plain text.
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
  // The name is sought in the original pattern, not in the text, so a "%env_" brought in by a mail
  // subject or mailbox name does not choose the variable.
  const qsizetype start = pattern.indexOf(kEnvStart, 0, Qt::CaseSensitive);
  if (start < 0) return;
  const qsizetype nameStart = start + kEnvStart.size();
  const qsizetype end = pattern.indexOf(u'%', nameStart);
  if (end < 0) return;  // an unfinished placeholder names nothing
  // "%env_LANG%" yields the name LANG. An unset variable or an empty name gives an empty value,
  // and each occurrence of that same placeholder in the text is replaced.
  const QString name = pattern.mid(nameStart, end - nameStart);
  const QString value = name.isEmpty() ? QString() : qEnvironmentVariable(name.toLocal8Bit().constData());
  text.replace(kEnvStart + name + u'%', value, Qt::CaseSensitive);
}

// A size in units of 1024^power, with the given decimals.
QString SizeIn(qint64 bytes, int power, int decimals) {
  double value = static_cast<double>(bytes);
  // Power 1 gives kilobytes: 1536 bytes with one decimal become "1.5". Division in floating point
  // keeps the fraction that the rounding to the given decimals needs.
  for (int i = 0; i < power; ++i) value /= 1024.0;
  return QString::number(value, 'f', decimals);
}

// The texts of one message as a flyout cell shows them.
struct MessageTexts {
  // SampleMessage and RealMessageTexts fill these by position, so a field added or moved here must
  // be moved there too. A value-initialised object is a blank message.
  QString uid, subject, read, sender, to, cc, bytes, kilos, megas, gigas, attachments, priority;
  QDateTime received;  // invalid: no date to show
  bool sampleDate = false;  // show the sample's fixed date texts instead
};

// Each text is fixed, so the preview looks the same on every redraw. The date is left invalid and
// the last member asks for the sample date texts instead.
MessageTexts SampleMessage() {
  return {QStringLiteral("01ab0294bdcde02934cd"),
          QStringLiteral("Hello Friend, this is example subject of the mail."),
          QStringLiteral("Unread"),
          QString::fromUtf16(kSampleSenderAddress),
          QString::fromUtf16(kSampleRecipientAddresses),
          QString::fromUtf16(kSampleCopyAddress),
          QStringLiteral("1024"),
          QStringLiteral("128.4"),
          QStringLiteral("40.29"),
          QStringLiteral("1.3"),
          QStringLiteral("Attachments"),
          QStringLiteral("Highest"),
          {},
          true};
}

// A message past the recorded ones shows nothing, as the gadget has nothing to show there.
MessageTexts RealMessageTexts(const document::RealMailbox& mailbox, int message) {
  if (message < 0 || static_cast<std::size_t>(message) >= mailbox.messages.size()) return {};
  const document::RealMessage& m = mailbox.messages[static_cast<std::size_t>(message)];
  // The sizes are bytes, then units of 1024 with one, two and one decimals: 5242880 bytes give
  // "5242880", "5120.0", "5.00" and "0.0". sampleDate keeps its default of false, so the real date
  // is used.
  return {m.digest,          m.subject,   m.readState,          m.sender,           m.receivers,
          m.cc,              QString::number(m.size), SizeIn(m.size, 1, 1), SizeIn(m.size, 2, 2),
          SizeIn(m.size, 3, 1), m.attachment, m.priority, m.received};
}

void ReplaceMessageFields(QString& text, const MessageTexts& message) {
  ReplaceAll(text, {{u"%uid%", message.uid},
                    {u"%su%", message.subject},
                    {u"%re%", message.read},
                    {u"%se%", message.sender},
                    {u"%to%", message.to},
                    {u"%cc%", message.cc},
                    {u"%si%", message.bytes},
                    {u"%sik%", message.kilos},
                    {u"%siM%", message.megas},
                    {u"%siG%", message.gigas},
                    {u"%at%", message.attachments},
                    {u"%pr%", message.priority}});
  // The sample date goes in as ready texts and returns early, because its received time is invalid
  // and would blank the date placeholders below.
  if (message.sampleDate) {
    ReplaceAll(text, {{u"%rd%", QStringLiteral("1")},
                      {u"%rm%", QStringLiteral("5")},
                      {u"%ry%", QStringLiteral("10")},
                      {u"%rY%", QStringLiteral("2010")},
                      {u"%rh%", QStringLiteral("9")},
                      {u"%rH%", QStringLiteral("21")},
                      {u"%rmi%", QStringLiteral("12")},
                      {u"%rs%", QStringLiteral("32")},
                      {u"%rA%", QStringLiteral("PM")}});
    return;
  }
  const QDate date = message.received.date();
  const QTime time = message.received.time();
  const bool known = message.received.isValid();
  // An invalid QDate or QTime reports parts such as 0 or -1. This wrapper turns them into empty
  // strings, so a message without a date shows none.
  const auto part = [known](const QString& value) { return known ? value : QString(); };
  ReplaceAll(text, {{u"%rd%", part(Number(date.day()))},
                    {u"%rm%", part(Number(date.month()))},
                    {u"%ry%", part(TwoDigits(date.year() % 100))},
                    {u"%rY%", part(Number(date.year()))},
                    {u"%rh%", part(Number(TwelveHour(time.hour())))},
                    {u"%rH%", part(Number(time.hour()))},
                    {u"%rmi%", part(TwoDigits(time.minute()))},
                    {u"%rs%", part(TwoDigits(time.second()))},
                    {u"%rA%", part(Meridiem(time.hour()))}});
}

// The words of the mailbox states, as the condition editor names them.
QString StatusWord(int status) {
  // 0 and any unknown status read as "Ready".
  switch (status) {
    case 1: return QStringLiteral("Queued");
    case 2: return QStringLiteral("Updating");
    case 3: return QStringLiteral("Error");
    default: return QStringLiteral("Ready");
  }
}

// The message of a stored status text "severity_code_message".
QString StatusMessage(const QString& statusInfo) { return statusInfo.section(u'_', 2); }

// Picks the sources first (stored mailbox, clock, counts), then replaces group by group. Both the
// mailbox number and context.mail may point to nothing stored; sample values then fill in.
QString Expand(const QString& pattern, int mailbox, const SampleContext& context, Flavour flavour) {
  // Every placeholder starts with "%", and most texts the preview draws, ten times a second, hold
  // none: they skip the clock and the number texts below.
  if (!pattern.contains(u'%')) return pattern;
  // A mailbox number beyond the stored accounts leaves this null, so with three stored accounts
  // the mailbox with index 3 shows sample data beside the real ones.
  const document::RealMailbox* real =
      context.mail && mailbox >= 0 && static_cast<std::size_t>(mailbox) < context.mail->size()
          ? &(*context.mail)[static_cast<std::size_t>(mailbox)]
          : nullptr;
  const QDateTime now = context.now.isValid() ? context.now : QDateTime::currentDateTime();
  // The "last update" placeholders show the last check of a real mailbox, the clock otherwise.
  const QDateTime lastUpdate = real && real->lastCheck.isValid() ? real->lastCheck : now;
  const QDate date = now.date();
  const QTime time = now.time();
  const int hour = time.hour();
  const QString day = Number(date.day());
  const QString month = Number(date.month());
  const QString shortYear = TwoDigits(date.year() % 100);
  const QString longYear = Number(date.year());
  // Stored numbers come first, then the sample counts; with neither, 0 is shown.
  const int unread = real ? real->unread : context.counts ? context.counts->UnreadOf(mailbox) : 0;
  const int total = real ? real->total : context.counts ? context.counts->TotalOf(mailbox) : 0;

  QString text = pattern;
  // The number is added to either sample name, giving "MAILBOX2" or "My Mailbox #2" for mailbox 2;
  // a real name stands alone.
  const QString mailboxName =
      real ? real->name
           : (flavour == Flavour::Gadget ? QStringLiteral("MAILBOX") : QStringLiteral("My Mailbox #")) + Number(mailbox);
  ReplaceAll(text, {{u"%c%", mailboxName}});
  ReplaceMessageSummaries(text, real);
  ReplaceAll(text, {{u"%u%", Number(unread)}, {u"%t%", Number(total)}});
  const QDate updated = lastUpdate.date();
  ReplaceAll(text, {{u"%ld%", Number(updated.day())},
                    {u"%lm%", Number(updated.month())},
                    {u"%ly%", TwoDigits(updated.year() % 100)},
                    {u"%lY%", Number(updated.year())}});
  if (real) {
    ReplaceAll(text, {{u"%mbs%", QString::number(real->mailboxSize)},
                      {u"%mbk%", QString::number(real->mailboxSize / 1024)},
                      {u"%mbM%", SizeIn(real->mailboxSize, 2, 2)},
                      {u"%mbG%", SizeIn(real->mailboxSize, 3, 2)}});
  } else {
    ReplaceAll(text, {{u"%mbs%", QStringLiteral("65535")},
                      {u"%mbk%", QStringLiteral("60000")},
                      {u"%mbM%", QStringLiteral("55.05")},
                      {u"%mbG%", QStringLiteral("3.22")}});
  }
  // In the gadget flavour the icon placeholders stay in the text as written.
  if (flavour == Flavour::Flyout) ReplaceIcons(text);
  const int updatedHour = lastUpdate.time().hour();
  ReplaceAll(text, {{u"%lh%", Number(TwelveHour(updatedHour))},
                    {u"%lH%", Number(updatedHour)},
                    {u"%lmi%", TwoDigits(lastUpdate.time().minute())},
                    {u"%lA%", Meridiem(updatedHour)}});
  if (real) {
    // StatusMessage keeps everything after the second underscore, further underscores included:
    // "3_15_no_route" gives "no_route".
    ReplaceAll(text, {{u"%ms%", StatusWord(real->status)}, {u"%mst%", StatusMessage(real->statusInfo)}});
  } else {
    ReplaceAll(text, {{u"%ms%", QStringLiteral("Updating")}, {u"%mst%", QStringLiteral("DNS Error")}});
  }
  // These four are constants, for a real mailbox as well.
  ReplaceAll(text, {{u"%nh%", QStringLiteral("0")},
                    {u"%nm%", QStringLiteral("00")},
                    {u"%ns%", QStringLiteral("00")},
                    {u"%nM%", QStringLiteral("0")}});
  // The closing "%" is part of the match, so "%m%" does not touch "%mi%", which is replaced in the
  // next group.
  ReplaceAll(text, {{u"%d%", day}, {u"%m%", month}, {u"%y%", shortYear}, {u"%Y%", longYear}});
  ReplaceAll(text, {{u"%h%", Number(TwelveHour(hour))},
                    {u"%H%", Number(hour)},
                    {u"%mi%", TwoDigits(time.minute())},
                    {u"%s%", TwoDigits(time.second())},
                    {u"%A%", Meridiem(hour)}});
  ReplaceEnvironment(text, pattern);
  if (flavour == Flavour::Flyout)
    ReplaceMessageFields(text, real ? RealMessageTexts(*real, context.message) : SampleMessage());
  return text;
}

// Cuts to the first `count` UTF-16 units without leaving half of a surrogate pair behind.
QString FirstUnits(const QString& text, int count) {
  // A count of 0 or less gives an empty text. Past these two checks the cut has at least one unit,
  // so back() is valid.
  if (count <= 0) return {};
  if (count >= text.size()) return text;
  QString cut = text.left(count);
  // If the limit falls between the two halves of a pair, the first half goes too: a limit of 3 on
  // two letters and one such character leaves the two letters.
  if (cut.back().isHighSurrogate()) cut.chop(1);
  return cut;
}

QString FitToWidth(const QString& text, int maxWidth, const TextWidthMeasure& measure) {
  // Widths grow with every character, so a text that fits as a whole keeps every character.
  if (measure(text) < maxWidth) return text;
  QString fitted;
  for (qsizetype at = 0; at < text.size();) {
    // A surrogate pair is added as one step, so the cut cannot split it; a lone high surrogate at
    // the end counts as one unit.
    const qsizetype step = text[at].isHighSurrogate() && at + 1 < text.size() ? 2 : 1;
    const QString candidate = fitted + text.mid(at, step);
    // The whole candidate is measured each time rather than adding up single widths, since kerning
    // can make the two differ.
    if (measure(candidate) >= maxWidth) break;
    fitted = candidate;
    at += step;
  }
  return fitted;
}

}  // namespace

// Existing numbers are kept and new ones are drawn for added mailboxes only, so calling this on
// each render does not make the preview's counts jump. Mailboxes removed and added again get new
// numbers. The bounds 0 and kMaxSampleCount can both occur.
void SampleCounts::Resize(int count, std::mt19937& random) {
  if (count < 0) count = 0;
  std::uniform_int_distribution<int> sample(0, kMaxSampleCount);
  const auto size = static_cast<std::size_t>(count);
  SampleUnread.resize(std::min(SampleUnread.size(), size));
  SampleTotal.resize(std::min(SampleTotal.size(), size));
  while (SampleUnread.size() < size) SampleUnread.push_back(sample(random));
  while (SampleTotal.size() < size) SampleTotal.push_back(sample(random));
}

// Gives repeatable counts without a generator: mailboxes 0, 1 and 2 get 3, 10 and 17 unread of
// 120, 131 and 142.
SampleCounts SampleCounts::Fixed(int count) {
  SampleCounts counts;
  for (int k = 0; k < count; ++k) {
    counts.SampleUnread.push_back(3 + 7 * k);
    counts.SampleTotal.push_back(120 + 11 * k);
  }
  return counts;
}

// An index outside the list reads as 0, so callers need not size the counts first; TotalOf does
// the same.
int SampleCounts::UnreadOf(int mailbox) const {
  return mailbox >= 0 && static_cast<std::size_t>(mailbox) < SampleUnread.size() ? SampleUnread[mailbox] : 0;
}

int SampleCounts::TotalOf(int mailbox) const {
  return mailbox >= 0 && static_cast<std::size_t>(mailbox) < SampleTotal.size() ? SampleTotal[mailbox] : 0;
}

// The length limit is applied before the width limit, so the width is measured on the shortened
// text. An empty limit string means no limit, whereas "0" leaves nothing. Without a measure the
// width limit is ignored.
QString SampleText(const QString& pattern, int mailbox, const SampleContext& context, const TextWidthMeasure& measure,
                   const QString& maxWidth, const QString& maxLength) {
  QString text = Expand(pattern, mailbox, context, Flavour::Gadget);
  if (!maxLength.isEmpty()) text = FirstUnits(text, ReadLenientNumber(maxLength));
  if (!maxWidth.isEmpty() && measure) text = FitToWidth(text, ReadLenientNumber(maxWidth), measure);
  return text;
}

// No cutting is done here. context.message chooses the message whose fields a stored mailbox
// shows.
QString FlyoutSampleText(const QString& pattern, int mailbox, const SampleContext& context) {
  return Expand(pattern, mailbox, context, Flavour::Flyout);
}

}  // namespace kestrine::canvas

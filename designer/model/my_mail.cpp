/*
 * Turns the replies and data file of the designer's engine into RealMailbox values. ReadMyMail
 * drives the exchange: it gets the account names, trades them for numbers, has the engine write
 * its data file for those numbers, and passes the parsed records to MailboxesOf. Engine commands
 * go through the caller passed in, so the same steps serve a window and a windowless command. A
 * failure at one step ends the read with that step's status.
 */
#include "designer/model/my_mail.h"

#include <QDir>
#include <QFile>

#include "designer/model/engine_copy.h"
#include "designer/model/lenient_number.h"
#include "designer/model/standard_error.h"

namespace kestrine::document {
namespace {

QString TextOf(const std::string& utf8) { return QString::fromStdString(utf8); }
int NumberOf(const std::string& utf8) { return canvas::ReadLenientNumber(TextOf(utf8)); }
// Text that is no whole number gives 0, as toLongLong does.
qint64 SizeOf(const std::string& utf8) { return TextOf(utf8).toLongLong(); }

// Takes the parts day first, while QDate wants year, month, day. A date that does not exist, such
// as day 0, gives an invalid QDateTime rather than a failure, so one bad field does not stop the
// read.
QDateTime DateTimeOf(const std::string& day, const std::string& month, const std::string& year,
                     const std::string& hour, const std::string& minute, const std::string& second) {
  return QDateTime(QDate(NumberOf(year), NumberOf(month), NumberOf(day)),
                   QTime(NumberOf(hour), NumberOf(minute), NumberOf(second)));
}

// Sends one command and folds the ways it can go wrong into a failed Result. The fault is looked
// at before the timeout, so a fault's own text wins when both are set.
bf::Result<QString> Ask(const EngineCaller& call, const QString& designerFolder, const QString& command,
                        const QStringList& operands) {
  const EngineReply reply = call(EngineCall{EngineProgram(designerFolder), command, operands});
  if (const QString fault = EngineReplyFault(reply); !fault.isEmpty()) return Failure(fault);
  if (reply.timedOut) return Failure(QStringLiteral("the engine did not answer %1 in time").arg(command));
  return reply.text;
}

}  // namespace

EngineReply CallEngineDirectly(const EngineCall& call) { return RunEngine(call); }

bf::Result<QStringList> StoredAccountNames(const QString& designerFolder, const EngineCaller& call) {
  bf::Result<QString> names = Ask(call, designerFolder, QStringLiteral("LISTSERVERS"), {});
  if (!names) return names.status();
  // Splitting an empty text would give a list with one empty name, which ReadMyMail would then
  // send to GETID.
  if (names->isEmpty()) return QStringList{};
  return names->split(u'\t');
}

std::vector<RealMailbox> MailboxesOf(const std::vector<bf::datafile::MailboxDataRecord>& records) {
  std::vector<RealMailbox> mailboxes;
  for (const bf::datafile::MailboxDataRecord& record : records) {
    RealMailbox mailbox;
    mailbox.name = TextOf(record.account);
    mailbox.lastCheck = DateTimeOf(record.day, record.month, record.year, record.hour, record.minute, record.second);
    mailbox.mailboxSize = SizeOf(record.mailboxSize);
    mailbox.unread = NumberOf(record.unreadCount);
    mailbox.total = NumberOf(record.totalCount);
    mailbox.status = NumberOf(record.status);
    mailbox.statusInfo = TextOf(record.statusInfo);
    for (const bf::datafile::MessageSlot& slot : record.messages) {
      if (slot.Empty()) continue;
      // The values are matched to RealMessage by position. Eight of them are QStrings in a row, so
      // a swapped pair would still compile; keep this order equal to the struct's.
      mailbox.messages.push_back({TextOf(slot.digest), TextOf(slot.subject), TextOf(slot.readState),
                                  TextOf(slot.sender), TextOf(slot.receivers), TextOf(slot.cc),
                                  TextOf(slot.attachment), TextOf(slot.priority), SizeOf(slot.size),
                                  DateTimeOf(slot.day, slot.month, slot.year, slot.hour, slot.minute, slot.second)});
    }
    mailboxes.push_back(std::move(mailbox));
  }
  return mailboxes;
}

bf::Result<std::vector<RealMailbox>> ReadMyMail(const QString& designerFolder, const EngineCaller& call) {
  bf::Result<QStringList> names = StoredAccountNames(designerFolder, call);
  if (!names) return names.status();
  // A name listed without an account (a key left by reading an unknown name) answers 0, as
  // account 0 does; asking for every number once draws each account once.
  QStringList identifiers;
  for (const QString& name : *names) {
    bf::Result<QString> identifier = Ask(call, designerFolder, QStringLiteral("GETID"), {name});
    if (!identifier) return identifier.status();
    // Answers 0, 1, 0 leave the list 0, 1: the first appearance decides the place.
    if (!identifiers.contains(*identifier)) identifiers << *identifier;
  }
  if (identifiers.isEmpty()) return std::vector<RealMailbox>{};
  const QString dataFile = QDir(EngineFolder(designerFolder)).filePath(QStringLiteral("bfdatacache.dat"));
  // The engine keeps an old file when it cannot write a new one; without it, that shows.
  QFile::remove(dataFile);
  // Only success or failure matters here; the reply text is not used, as the mail itself is in the
  // file.
  if (bf::Result<QString> written = Ask(call, designerFolder, QStringLiteral("GETMAILBOXDATA"), identifiers); !written)
    return written.status();
  const auto records = bf::datafile::ReadMailboxDataFile(QFile::encodeName(dataFile).toStdString());
  if (!records) return Failure(QString::fromStdString(records.message()));
  return MailboxesOf(*records);
}

}  // namespace kestrine::document

namespace kestrine::document {

bf::Result<std::vector<RealMailbox>> ReadStoredMail(const QString& designerFolder) {
  bf::Result<std::vector<RealMailbox>> mail = ReadMyMail(designerFolder, CallEngineDirectly);
  if (!mail) return Failure(QStringLiteral("--my-mail: %1").arg(ReasonOf(mail.status())));
  // For ReadMyMail no accounts is a success with an empty list; here it becomes a failure, so a
  // caller that gets a value has at least one mailbox.
  if (mail->empty()) return Failure(QStringLiteral("--my-mail: %1").arg(QString::fromLatin1(kNoAccountsStored)));
  return mail;
}

}  // namespace kestrine::document

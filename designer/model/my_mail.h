#pragma once
// The author's own mail, as the engine keeps it, for drawing a theme with it ("My mail").
//
// Read through the designer's engine only: LISTSERVERS names the stored accounts, GETID gives
// each one's number, and GETMAILBOXDATA writes their data file beside that engine, which is read
// back whole. None of these commands contacts a server or changes the store, and the data file
// is the private engine's own, never the gadget's.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "designer/model/engine_bridge.h"
#include "platform/base/status.h"
#include "platform/datafile/mailbox_data_reader.h"

namespace kestrine::document {

struct RealMessage {
  QString digest, subject, readState, sender, receivers, cc, attachment, priority;
  qint64 size = 0;
  QDateTime received;
};

struct RealMailbox {
  QString name;
  QDateTime lastCheck;
  qint64 mailboxSize = 0;
  int unread = 0;
  int total = 0;
  int status = 0;      // 0 ready, 1 queued, 2 being checked, 3 failed
  QString statusInfo;  // "severity_code_message", empty after a good check
  std::vector<RealMessage> messages;  // the recorded messages, newest first
};

// Runs one engine command and answers its reply (the window keeps its events turning meanwhile).
using EngineCaller = std::function<EngineReply(const EngineCall& call)>;

// The engine caller without an event loop, for the commands without a window.
EngineReply CallEngineDirectly(const EngineCall& call);

// The names of the stored accounts (LISTSERVERS); empty when there are none.
bf::Result<QStringList> StoredAccountNames(const QString& designerFolder, const EngineCaller& call);

// Every stored account with its counts, status and recorded messages, in store order; empty when
// there are none. Fails with the reason when the engine or its data file cannot be used.
bf::Result<std::vector<RealMailbox>> ReadMyMail(const QString& designerFolder, const EngineCaller& call);

// ReadMyMail for a command without a window (no event loop); no stored account is a failure
// that says so.
bf::Result<std::vector<RealMailbox>> ReadStoredMail(const QString& designerFolder);

// Said when there is no account to show.
inline constexpr char kNoAccountsStored[] = "No mail accounts are stored for this user";

// The mailboxes of a data file read back, the empty slot that closes each record left out.
std::vector<RealMailbox> MailboxesOf(const std::vector<bf::datafile::MailboxDataRecord>& records);

}  // namespace kestrine::document

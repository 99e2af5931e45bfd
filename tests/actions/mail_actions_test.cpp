// The message commands against a real Dovecot, run through the real engine binary. What the
// server holds afterwards is read with a second, independent client (Python's imaplib).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "engine/store/scramble.h"
#include "platform/mail/mail_limits.h"
#include "platform/os/atomic_file.h"
#include "platform/os/process.h"
#include "platform/text/utf.h"
#include "tests/checking/checking_sandbox.h"
#include "tests/support/mailserver/mail_server_fixture.h"

namespace {

namespace fs = std::filesystem;
using bf::testing::CheckingSandbox;
using bf::testing::MailServer;
using Texts = std::vector<std::u16string>;

// The server's user, the engine's account and imap_peek.py share this password, so a test that
// wants a refused login changes the engine's copy alone and can still look at the mailbox.
// PlainLoginRefusedByTheServerIsExplained also searches the received traffic for it.
constexpr const char* kPassword = "pass-word";
const std::string kAccountKey = CheckingSandbox::Account("acc");

// The date is the same for each number, so the order the lists show cannot come from the Date
// header. Subject and Message-ID differ, which lets the tests tell the messages apart and expunge
// one by its subject.
std::string Numbered(int number) {
  return "From: Filler <filler@example.org>\nTo: anna@example.org\nSubject: Message " + std::to_string(number) +
         "\nDate: Thu, 05 Mar 2009 14:07:00 +0000\nMessage-ID: <n" + std::to_string(number) +
         "@example.org>\n\nBody " + std::to_string(number) + "\n";
}

// The marker keeps an absent or unreadable file apart from an empty one, so a comparison with
// expected content fails with a telling message.
std::string FileText(const std::string& path) {
  std::string bytes;
  return bf::os::ReadWholeFile(path, bytes) ? bytes : std::string("<missing>");
}

// A failed ASSERT leaves this helper, not its caller. Called from SetUp through InstallStubs, it
// still counts as a fatal failure there, and GoogleTest then skips the test body.
void WriteExecutable(const std::string& path, const std::string& script) {
  ASSERT_TRUE(bf::os::WriteFileAtomically(path, script, 0755)) << path;
}

// The usual path through a test: Deliver puts messages on the server, Imap or Pop3 writes the
// account, Check fills the stored lists, and OnSlot or Engine runs a command on a digest from
// them. The outcome is then read from the store, from standard error, from files, or from the
// server through Peek. GoogleTest builds a new fixture for each test, so the sandbox and the
// stored account are not carried over.
class MailActions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Running()) << server.Error();
    // The server is shared between tests, so the test's name in lower case becomes its own mailbox
    // user. That is why UIDs can be expected to start at 1. Two test names that differ just in
    // case would share a mailbox.
    user = bf::text::AsciiLower(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(server.AddUser(user, kPassword)) << server.Error();
    fs::create_directories(Home());
    InstallStubs();
  }

  // --- the account and the engine -----------------------------------------------------------
  void Imap(const std::string& mailbox = "INBOX", const std::string& password = kPassword) {
    // The argument after the 10 chooses the encryption: false or 0 for none, true for TLS from the
    // first byte, 2 for an upgrade by STARTTLS or STLS. Calling this or Pop3 again rewrites the
    // same account "acc", which some tests use to switch protocol halfway.
    box.AddAccount("acc", "IMAP4", server.Host(), server.ImapPort(), user, password, 10, false, mailbox);
  }
  void Pop3() { box.AddAccount("acc", "POP3", server.Host(), server.Pop3Port(), user, kPassword, 10); }
  // UIDs follow the order of these calls: the third message delivered gets UID 3 and stands in
  // slot 0 after a check. Flag names are given without the backslash that ServerFlags shows.
  void Deliver(const std::string& message, const std::vector<std::string>& flags = {}) {
    ASSERT_TRUE(server.Deliver(user, message, flags)) << server.Error();
  }

  std::map<std::string, std::string> Environment(bool display = false) const {
    // The CA file lets the engine verify the test server's certificate. The sandbox's bin folder
    // comes first in PATH, so the recording xdg-open stub is found before an installed one, and
    // HOME gives the folder the dialogs start in.
    std::map<std::string, std::string> env{{"SSL_CERT_FILE", server.CaFile()},
                                           {"TZ", "UTC"},
                                           {"HOME", Home()},
                                           {"PATH", box.Root() + "/bin:" + std::getenv("PATH")}};
    if (display) env["DISPLAY"] = ":99";  // only the stub dialog helper below is ever started
    return env;
  }
  // Exit code 0 is expected for commands that fail as well: the engine reports those through the
  // Transfer values and standard error. A test that expects a failure therefore looks at these,
  // not at the exit code.
  bf::testing::EngineResult Engine(const std::vector<std::string>& arguments, bool display = false) {
    auto result = box.RunFull(arguments, Environment(display));
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    return result;
  }
  // The message commands, INSTANTCHECK, PURGE and CLIENT take this identifier, while TESTSERVER
  // and GETIMAPFOLDERS take the account's name.
  std::string Id() const { return box.Identifier("acc"); }
  // Must run before List, Digest or OnSlot can find a message, since the check is what records the
  // mailbox in the store.
  void Check() { Engine({"INSTANTCHECK", "?" + Id()}); }
  // A message command on the recorded message in slot `slot`; returns MessageDownload.
  std::u16string OnSlot(const char* word, std::size_t slot) {
    const Texts digests = List("MD5");
    // The stored lists end in an empty element, so the last slot is no message. With three
    // messages there are four elements: slot 2 passes as 3 < 4, slot 3 fails.
    EXPECT_LT(slot + 1, digests.size());
    Engine({word, "?" + Id(), "?" + bf::text::U8(digests.at(slot))});
    // The tests expect 2 from the flag and delete commands, 6 from GETMAIL and 99 when the command
    // could not act on the message. A command that does not write the value leaves the previous
    // one standing.
    return Transfer("MessageDownload");
  }

  // Slots match across the message lists: element 1 of "MD5", "Uid" and "MailSubject" belongs to
  // the same message. Each call reads the store afresh.
  Texts List(const char* name) { return ostrel::store::SplitList(box.ReadString(kAccountKey, name)); }
  std::int32_t Number(const char* name) { return box.ReadInteger(kAccountKey, name); }
  std::u16string Transfer(const char* name) { return box.ReadString("Transfer", name); }
  // The slot is looked up at the time of the call. After a deletion or another check the same slot
  // can mean another message, so tests that need the old one keep the string.
  std::string Digest(std::size_t slot) { return bf::text::U8(List("MD5").at(slot)); }

  // --- the second client --------------------------------------------------------------------
  std::string Peek(const std::vector<std::string>& command) {
    // The interpreter appears as argv[0] and the script follows as its first argument. The port is
    // the plain IMAP one even in POP3 tests, because both protocols serve the same mailbox.
    std::vector<std::string> argv{BF_PYTHON, BF_IMAP_PEEK, std::to_string(server.ImapPort()), user, kPassword};
    argv.insert(argv.end(), command.begin(), command.end());
    bf::Result<bf::os::ChildProcess> child = bf::os::ChildProcess::Start(BF_PYTHON, argv, true);
    EXPECT_TRUE(child.ok()) << child.message();
    if (!child.ok()) return {};
    auto result = child->Wait(20000);
    EXPECT_TRUE(result && result->exitCode == 0) << "imap_peek.py failed";
    // A helper that gave no result yields an empty text, which ServerFlags turns into an empty
    // map; the failure itself has been recorded above.
    return result ? result->output : std::string();
  }
  // UID -> flags as the server holds them (without \Recent).
  std::map<std::string, std::string> ServerFlags() {
    std::map<std::string, std::string> flags;
    std::istringstream lines(Peek({"flags"}));
    for (std::string line; std::getline(lines, line);) {
      // The first space splits the line. "2 \Flagged \Seen" gives the key "2" and the value
      // "\Flagged \Seen"; a line "1" without a space is a message without flags.
      const auto space = line.find(' ');
      flags[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
    }
    return flags;
  }

  // --- the desktop: a recording open action and a scripted dialog helper --------------------
  std::string Home() const { return box.Root() + "/home"; }
  // EngineDir() ends in a slash and Root() does not, which is why the paths here are joined
  // differently. Temp() keeps a slash at its end, so file names are appended directly.
  std::string Temp() const { return box.EngineDir() + "temp/"; }
  std::string OpenedLog() const { return box.Root() + "/opened"; }
  std::string DialogArgs() const { return box.Root() + "/dialog-args"; }
  std::string DialogAnswer() const { return box.Root() + "/dialog-answer"; }

  // The opener is found through PATH, the dialog helper in the engine's own folder. The opener's
  // log is appended to and so counts all calls of a test, while the dialog's argument file is
  // overwritten and shows the latest call, without a newline at its end.
  void InstallStubs() {
    fs::create_directories(box.Root() + "/bin");
    // Each call is one line: every argument in brackets, so one argument stays one.
    WriteExecutable(box.Root() + "/bin/xdg-open",
                    "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >> '" + OpenedLog() +
                        "'\necho >> '" + OpenedLog() + "'\n");
    // Accepts with the prepared answer, or cancels when there is none.
    WriteExecutable(box.EngineDir() + "ostrel-dialogs",
                    "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > '" + DialogArgs() +
                        "'\n[ -f '" + DialogAnswer() + "' ] || exit 1\ncat '" + DialogAnswer() + "'\n");
  }
  void AnswerDialog(const std::string& answer) {
    // The answer stays in place for later dialogs too. Removing the file makes the helper cancel
    // again.
    ASSERT_TRUE(bf::os::WriteFileAtomically(DialogAnswer(), answer));
  }
  std::vector<std::string> OpenedLines() const {
    std::vector<std::string> lines;
    std::string bytes;
    // Without a log file the opener has not been called yet, which is an empty list and no error.
    if (!bf::os::ReadWholeFile(OpenedLog(), bytes)) return lines;
    std::istringstream log(bytes);
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    return lines;
  }
  // The open action runs detached: wait until it has recorded `calls` calls. Checks that
  // nothing was opened give it a moment first (NothingOpened).
  std::vector<std::string> Opened(std::size_t calls) const {
    std::vector<std::string> lines = OpenedLines();
    // At most 250 rounds of 20 ms, about five seconds. On a timeout the lines found so far are
    // returned, so the caller's comparison fails and shows them. The count runs from the start of
    // the test, not from the last command.
    for (int waited = 0; lines.size() < calls && waited < 5000; waited += 20) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      lines = OpenedLines();
    }
    return lines;
  }
  std::size_t OpenedSoon() const {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return OpenedLines().size();
  }

  // Shared by the tests and so held by reference, whereas the sandbox and the user name belong to
  // one test. The user name is empty until SetUp fills it.
  MailServer& server = bf::testing::SharedMailServer();
  CheckingSandbox box;
  std::string user;
};

// --- flags, deletion and purge ---------------------------------------------------------------

TEST_F(MailActions, ImapFlagsAndDeletionReachTheServerAndTheStoredLists) {
  Deliver(Numbered(1));
  Deliver(Numbered(2), {"Flagged"});
  Deliver(Numbered(3));
  Imap();
  Check();
  // Newest first, so slot 1 is UID 2, the message delivered with a flag of its own. The later
  // steps use it to show that changing \Seen leaves \Flagged alone.
  ASSERT_EQ(List("Uid"), (Texts{u"3", u"2", u"1", u""}));
  // Being flagged does not make a message read, so all three count as unread.
  ASSERT_EQ(Number("UnreadCount"), 3);

  EXPECT_EQ(OnSlot("SETREAD", 1), u"2");
  EXPECT_EQ(ServerFlags()["2"], "\\Flagged \\Seen");  // the whole set stored, keywords kept
  EXPECT_EQ(List("MailIsRead"), (Texts{u"Unread", u"Read", u"Unread", u""}));
  EXPECT_EQ(Number("UnreadCount"), 2);

  // Already seen: the flags stay, the count too.
  EXPECT_EQ(OnSlot("SETREAD", 1), u"2");
  EXPECT_EQ(ServerFlags()["2"], "\\Flagged \\Seen");
  EXPECT_EQ(Number("UnreadCount"), 2);

  // Taking \Seen away brings the count from 2 back to 3, the mirror of SETREAD.
  EXPECT_EQ(OnSlot("SETUNREAD", 1), u"2");
  EXPECT_EQ(ServerFlags()["2"], "\\Flagged");
  EXPECT_EQ(List("MailIsRead"), (Texts{u"Unread", u"Unread", u"Unread", u""}));
  EXPECT_EQ(Number("UnreadCount"), 3);

  // Deleting an unread message: flagged on the server until a purge, gone from the lists now.
  EXPECT_EQ(OnSlot("DELETEMAIL", 0), u"2");
  EXPECT_EQ(ServerFlags()["3"], "\\Deleted");
  EXPECT_EQ(List("Uid"), (Texts{u"2", u"1", u""}));
  EXPECT_EQ(List("MailSubject"), (Texts{u"Message 2", u"Message 1", u""}));
  // The deleted message has to leave each of these lists, or the slots would no longer match
  // between them. Two messages and the empty last element make 3.
  for (const char* name : {"MD5", "MailSenders", "MailReceivers", "MailCC", "MailSize", "MailDate", "MailIsRead",
                           "MailPriority", "MailHasAttachments"})
    EXPECT_EQ(List(name).size(), 3u) << name;
  // The full UID list and the total count still include the deleted message, since the server
  // holds it until the purge: three UIDs and the empty last element make 4.
  EXPECT_EQ(List("FullUidList").size(), 4u);
  // The deleted message was unread, so the count falls from 3 to 2.
  EXPECT_EQ(Number("UnreadCount"), 2);
  EXPECT_EQ(Number("TotalCount"), 3);

  Engine({"PURGE", "?" + Id()});
  // The server is asked once and the answer kept, so both checks below look at the same state.
  const auto after = ServerFlags();
  EXPECT_EQ(after.size(), 2u);
  EXPECT_FALSE(after.contains("3"));
}

TEST_F(MailActions, ImapMessageGoneFromTheServerLeavesTheLists) {
  Deliver(Numbered(1));
  Deliver(Numbered(2));
  Imap();
  Check();
  // Removed behind the engine's back: the stored lists still name message 2 in slot 0.
  Peek({"expunge", "Message 2"});
  // Kept now, because SETREAD below takes the entry out of the lists and slot 0 then belongs to
  // message 1.
  const std::string gone = Digest(0);
  EXPECT_EQ(OnSlot("GETMAIL", 0), u"99");
  EXPECT_FALSE(fs::exists(Temp() + "b" + gone));
  // For a flag command a vanished message counts as done, and its entry is dropped. GETMAIL must
  // have left the entry in place: otherwise this call would mark message 1 as read and the unread
  // count below would be 0, not 1.
  EXPECT_EQ(OnSlot("SETREAD", 0), u"2");
  EXPECT_EQ(List("Uid"), (Texts{u"1", u""}));
  EXPECT_EQ(Number("UnreadCount"), 1);
}

// "99", an empty folder list or no file at all cannot tell what was wrong; standard error does.
TEST_F(MailActions, CommandsThatActOnNothingSayWhy) {
  Deliver(Numbered(1));
  Deliver(Numbered(2));
  Imap();
  Check();
  Peek({"expunge", "Message 2"});
  const std::string gone = "?" + Digest(0);
  struct Case {
    std::vector<std::string> arguments;
    std::string line;
  };
  // Each case has one thing wrong. The first passes the valid digest of message 1, so the unknown
  // account number alone can be the reason; the two with the gone digest name a real account.
  const Case cases[] = {
      {{"GETMAIL", "?77", "?" + Digest(1)}, "GETMAIL failed: no account has the number \"77\"."},
      {{"SETREAD", "?" + Id(), "?0123"}, "SETREAD failed: the account acc has no recorded message with the digest \"0123\"."},
      {{"GETMAIL", "?" + Id(), gone}, "GETMAIL failed: the message is no longer on the server."},
      {{"VIEWATTACHMENTALL", "?" + Id(), gone}, "VIEWATTACHMENTALL failed: the message is no longer on the server."},
      {{"PURGE", "?77"}, "PURGE failed: no account has the number \"77\"."},
      {{"TESTSERVER", "?nobody"}, "TESTSERVER failed: there is no account named \"nobody\"."},
      {{"GETIMAPFOLDERS", "?nobody"}, "GETIMAPFOLDERS failed: there is no account named \"nobody\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    // The whole of standard error is compared, so a second line or any extra output fails the case
    // too.
    EXPECT_EQ(Engine(c.arguments).errors, c.line + "\n");
  }
  Pop3();
  EXPECT_EQ(Engine({"GETIMAPFOLDERS", "?acc"}).errors,
            "GETIMAPFOLDERS failed: the account acc uses \"POP3\"; only IMAP4 accounts have folders.\n");
  // Changes this one value and leaves host, port and login as Pop3() set them, so the protocol
  // alone keeps the check from connecting. The failure of a check is also stored in StatusInfo.
  box.WriteString(kAccountKey, "Protocol", u"SMTP");
  EXPECT_EQ(Engine({"INSTANTCHECK", "?" + Id()}).errors,
            "No connection was made: the account's protocol \"SMTP\" is neither IMAP4 nor POP3.\n");
  EXPECT_EQ(box.ReadString(kAccountKey, "StatusInfo"), u"1_1_Account settings are not valid.");
}

// A mailbox rebuilt under the same name hands its UIDs to other messages (a new UIDVALIDITY):
// a digest from before names none of them, and the next check starts the lists afresh.
TEST_F(MailActions, RebuiltMailboxActsOnNoRecordedMessage) {
  Deliver(Numbered(1));
  Deliver(Numbered(2));
  Imap();
  Check();
  const Texts subjects = List("MailSubject");
  ASSERT_EQ(subjects, (Texts{u"Message 2", u"Message 1", u""}));
  // The digest of message 2, recorded with UID 2. After the rebuild UID 2 belongs to message 8,
  // which a command going by the UID alone would delete, mark or download.
  const std::string oldDigest = Digest(0);

  ASSERT_TRUE(server.Rebuild(user)) << server.Error();
  Deliver(Numbered(7));
  Deliver(Numbered(8));  // UIDs 1 and 2 again
  for (const char* word : {"DELETEMAIL", "SETREAD", "GETMAIL"}) {
    SCOPED_TRACE(word);
    const auto result = Engine({word, "?" + Id(), "?" + oldDigest});
    EXPECT_EQ(Transfer("MessageDownload"), u"99");
    // Standard error has to name the changed UIDVALIDITY as the reason, not just report a missing
    // message.
    EXPECT_NE(result.errors.find("UIDVALIDITY"), std::string::npos) << result.errors;
    EXPECT_FALSE(fs::exists(Temp() + "b" + oldDigest));
  }
  // Neither of the new messages was flagged or deleted, though their UIDs equal the recorded ones.
  EXPECT_EQ(ServerFlags(), (std::map<std::string, std::string>{{"1", ""}, {"2", ""}}));
  // The refused commands leave the stored lists as they were; bringing them up to date is left to
  // the next check.
  EXPECT_EQ(List("MailSubject"), subjects);

  // Every message counts as new and every header is fetched again, though the UIDs are known.
  Check();
  EXPECT_EQ(List("MailSubject"), (Texts{u"Message 8", u"Message 7", u""}));
  EXPECT_EQ(Number("NewItemsCount"), 2);
  // A digest recorded after the rebuild works again, so the refusal was tied to the old
  // UIDVALIDITY and not to the UID.
  EXPECT_EQ(OnSlot("DELETEMAIL", 0), u"2");
  EXPECT_EQ(ServerFlags()["2"], "\\Deleted");
}

TEST_F(MailActions, Pop3DeleteFindsTheMessageAfterAnotherClientRenumbered) {
  for (int number = 1; number <= 3; ++number) Deliver(Numbered(number));
  Pop3();
  Check();
  const Texts uids = List("Uid");
  ASSERT_EQ(uids.size(), 4u);
  // A POP3 entry starts with the message number and a space. That number holds for one session, so
  // the rest of the entry has to identify the message later.
  ASSERT_TRUE(uids[0].starts_with(u"3 "));

  // Read and unread mean nothing to POP3: a session, no change.
  EXPECT_EQ(OnSlot("SETUNREAD", 0), u"2");
  EXPECT_EQ(List("MailIsRead"), (Texts{u"Unread", u"Unread", u"Unread", u""}));

  Peek({"expunge", "Message 1"});  // message 3 is number 2 now
  // The recorded number 3 no longer exists on the server, where messages 2 and 3 are now numbers 1
  // and 2. The right one is found and deleted all the same.
  EXPECT_EQ(OnSlot("DELETEMAIL", 0), u"2");
  // Message 1 is still listed although another client removed it: a deletion takes out its own
  // entry, and no check has run since.
  EXPECT_EQ(List("MailSubject"), (Texts{u"Message 2", u"Message 1", u""}));
  EXPECT_EQ(Number("UnreadCount"), 2);
  // In POP3 the deletion takes effect when the session ends, so the message is gone before any
  // purge.
  const auto left = ServerFlags();
  ASSERT_EQ(left.size(), 1u);  // only message 2 is left
  EXPECT_TRUE(left.contains("2"));

  Engine({"PURGE", "?" + Id()});  // nothing to do for POP3
  EXPECT_EQ(ServerFlags().size(), 1u);
}

TEST_F(MailActions, StaleDigestFailsWithoutConnecting) {
  Deliver(Numbered(1));
  Imap();
  Check();
  // Message 1 leaves the lists at the second check below, so this digest then names nothing that
  // is recorded.
  const std::string stale = Digest(0);
  Peek({"expunge", "Message 1"});
  Deliver(Numbered(2));
  Check();
  ASSERT_NE(Digest(0), stale);
  const Texts before = List("Uid");

  for (const char* word : {"SETREAD", "DELETEMAIL", "GETMAIL"}) {
    SCOPED_TRACE(word);
    // The mail part is loaded only to talk to a server.
    auto env = Environment();
    // Makes the glibc loader write its library searches to standard error. If the mail part's name
    // is missing there, it was not loaded and no connection was tried.
    env["LD_DEBUG"] = "libs";
    const auto result = box.RunFull({word, "?" + Id(), "?" + stale}, env);
    EXPECT_EQ(Transfer("MessageDownload"), u"99");
    EXPECT_EQ(result.errors.find("ostrel_mail.so"), std::string::npos);
    EXPECT_EQ(List("Uid"), before);
  }
  // The digest is a valid one here, so the unknown account number alone makes the command fail.
  Engine({"SETREAD", "?77", "?" + Digest(0)});  // no such account
  EXPECT_EQ(Transfer("MessageDownload"), u"99");
}

TEST_F(MailActions, RefusedConnectionFailsAndChangesNoStatus) {
  Deliver(Numbered(1));
  Imap();
  Check();
  const std::string digest = Digest(0);
  // Changes the engine's stored password alone; ServerFlags below still logs in with the right
  // one.
  box.WriteString(kAccountKey, "Password", u"wrong");
  Engine({"SETREAD", "?" + Id(), "?" + digest});
  EXPECT_EQ(Transfer("MessageDownload"), u"99");
  // Status and StatusInfo describe the last check, which succeeded. A refused message command must
  // not mark the account as failing.
  EXPECT_EQ(Number("Status"), 0);
  EXPECT_EQ(box.ReadString(kAccountKey, "StatusInfo"), u"");
  EXPECT_EQ(ServerFlags()["1"], "");
}

// --- preview download ------------------------------------------------------------------------

struct PreviewCase {
  // Shown by SCOPED_TRACE when a case fails. The two expected texts below are compared byte for
  // byte, line ends included.
  const char* name;
  std::string message;
  std::string attachmentFile;  // "a" + digest
  std::string previewFile;     // "b" + digest
};

// The parts bring their own "--b1" lines and must end in a newline, because the closing "--b1--"
// has to start a line of its own to count as a boundary.
std::string Multipart(const std::string& parts) {
  return "From: a@example.org\nTo: b@example.org\nSubject: parts\nMIME-Version: 1.0\n"
         "Content-Type: multipart/mixed; boundary=\"b1\"\n\n" + parts + "--b1--\n";
}

std::vector<PreviewCase> PreviewCases() {
  // The attachment file lists name, TAB, part number, TAB for each attachment and closes with
  // CRLF, so a message without attachments gives a bare CRLF. Text is written in Windows-1252:
  // \x80 is the euro sign, \x96 an en dash, \xe9 an e with acute accent. A text part keeps its
  // line breaks as CRLF, whereas a message without parts gets <br> at each line.
  return {
      {"plain part is escaped",
       Multipart("--b1\nContent-Type: text/plain; charset=us-ascii\n\na < b\nx << y & \"z\"\n"), "\r\n",
       "a &lt; b\r\nx &lt;&lt; y &amp; &quot;z&quot;\r\n"},
      {"html part wins", bf::testing::ReadSample("alternative.eml"), "\r\n",
       "<html><body><p>Hello \x96 <b>HTML</b></p></body></html>\r\n"},
      {"attachments listed with their part numbers", bf::testing::ReadSample("mixed_attachments.eml"),
       "report.pdf\t2\t\x80 rates.txt\t3\tR\xe9sum\xe9.bin\t4\t\r\n", "<p>See the <i>report</i>.</p>\r\n"},
      {"no parts: body lines with breaks", bf::testing::ReadSample("plain_ascii.eml"), "\r\n",
       "First line.<br>\r\nSecond line with &quot;quotes&quot;.<br>\r\n"},
      {"no parts: markup in a plain body is escaped",
       "From: a@example.org\nTo: b@example.org\nSubject: script\n\n<script>alert(1)</script>\n<b>x</b> & y\n",
       "\r\n", "&lt;script&gt;alert(1)&lt;/script&gt;<br>\r\n&lt;b&gt;x&lt;/b&gt; &amp; y<br>\r\n"},
      {"no parts: an HTML body keeps its markup",
       "From: a@example.org\nTo: b@example.org\nSubject: html\nMIME-Version: 1.0\n"
       "Content-Type: text/html; charset=us-ascii\n\n<p>hi</p>\n",
       "\r\n", "<p>hi</p><br>\r\n"},
      {"empty message: one space", bf::testing::ReadSample("empty_body.eml"), "\r\n", " \r\n"},
  };
}

TEST_F(MailActions, GetMailWritesBothPreviewFiles) {
  const auto cases = PreviewCases();
  for (const auto& c : cases) Deliver(c.message);
  Imap();
  Check();
  // A temp folder left open to others by an earlier version is narrowed; nothing relies on
  // the umask.
  ASSERT_EQ(::mkdir(Temp().c_str(), 0755), 0);
  // The engine inherits this mask. With 0 nothing is filtered out of the modes it asks for, so the
  // 0600 below has to come from the engine itself.
  const mode_t savedMask = ::umask(0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const PreviewCase& c = cases[i];
    SCOPED_TRACE(c.name);
    // With the seven cases, the first one delivered (i = 0) is in slot 6 and the last (i = 6) in
    // slot 0.
    const std::size_t slot = cases.size() - 1 - i;  // newest first
    EXPECT_EQ(OnSlot("GETMAIL", slot), u"6");
    EXPECT_EQ(FileText(Temp() + "a" + Digest(slot)), c.attachmentFile);
    EXPECT_EQ(FileText(Temp() + "b" + Digest(slot)), c.previewFile);
    struct stat preview{};
    ASSERT_EQ(::stat((Temp() + "b" + Digest(slot)).c_str(), &preview), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions.
    EXPECT_EQ(preview.st_mode & 0777, 0600u);
  }
  ::umask(savedMask);
  struct stat folder{};
  ASSERT_EQ(::stat(Temp().c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  // The download peeks: nothing became seen.
  for (const auto& [uid, flags] : ServerFlags()) EXPECT_EQ(flags, "") << uid;
}

TEST_F(MailActions, GetMailOverPop3) {
  // The same sample as in PreviewCases, so the preview must come out the same whichever protocol
  // fetched it.
  Deliver(bf::testing::ReadSample("mixed_attachments.eml"));
  Pop3();
  Check();
  EXPECT_EQ(OnSlot("GETMAIL", 0), u"6");
  EXPECT_EQ(FileText(Temp() + "b" + Digest(0)), "<p>See the <i>report</i>.</p>\r\n");
}

// --- attachments -----------------------------------------------------------------------------

std::string WithAttachments(const std::vector<std::pair<std::string, std::string>>& files) {
  // The text comes first and is part 0, so files[0] becomes part 1, the number VIEWATTACHMENT and
  // SAVEATTACHMENT take. File names go between the quotes unescaped and so must not contain a
  // quote.
  std::string parts = "--b1\nContent-Type: text/plain\n\nSee attached.\n";
  for (const auto& [name, content] : files)
    parts += "--b1\nContent-Type: application/octet-stream\nContent-Disposition: attachment; filename=\"" + name +
             "\"\n\n" + content + "\n";
  return Multipart(parts);
}

TEST_F(MailActions, SaveAllKeepsEveryFileInsideTheChosenFolder) {
  Deliver(WithAttachments({{"x.txt", "first"}, {"x.txt", "second"}, {"../../evil.sh", "echo evil"}}));
  Imap();
  Check();
  // Two folders below the root, so that "../../evil.sh" would land in the root itself and a path
  // with one step less in "saved". Both places are checked below.
  const std::string target = box.Root() + "/saved/inner";
  fs::create_directories(target);
  // Takes the name before the save. The first attachment then has to become 1_x.txt and, with that
  // taken too, the second 2_x.txt.
  ASSERT_TRUE(bf::os::WriteFileAtomically(target + "/x.txt", "already here"));
  AnswerDialog(target);

  Engine({"SAVEATTACHMENTALL", "?" + Id(), "?" + Digest(0)}, true);
  EXPECT_EQ(FileText(DialogArgs()), "[folder][Select destination folder for attachments.][" + Home() + "/]");
  EXPECT_EQ(FileText(target + "/x.txt"), "already here");
  EXPECT_EQ(FileText(target + "/1_x.txt"), "first");
  EXPECT_EQ(FileText(target + "/2_x.txt"), "second");
  // Just the last component of the name "../../evil.sh" is kept.
  EXPECT_EQ(FileText(target + "/evil.sh"), "echo evil");
  EXPECT_FALSE(fs::exists(box.Root() + "/evil.sh"));
  EXPECT_FALSE(fs::exists(box.Root() + "/saved/evil.sh"));
  // The file must not come out executable, whatever its name suggests.
  EXPECT_EQ(fs::status(target + "/evil.sh").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(Transfer("MessageDownload"), u"3");
  EXPECT_EQ(OpenedSoon(), 0u);  // saving opens nothing
}

// Files that cannot be written hold up nothing else, and each one is told.
TEST_F(MailActions, FilesThatCannotBeWrittenAreTold) {
  Deliver(WithAttachments({{"x.txt", "first"}, {"y.txt", "second"}}));
  Imap();
  Check();
  // A plain file under the folder's name keeps the temp folder from being created, so neither
  // preview file can be written.
  ASSERT_TRUE(bf::os::WriteFileAtomically(box.EngineDir() + "temp", "a file where the folder belongs"));
  const auto download = Engine({"GETMAIL", "?" + Id(), "?" + Digest(0)});
  // The code for a finished download: the message was fetched, and the files that could not be
  // written are told on standard error alone.
  EXPECT_EQ(Transfer("MessageDownload"), u"6");
  // One line for each of the two preview files.
  EXPECT_EQ(std::count(download.errors.begin(), download.errors.end(), '\n'), 2) << download.errors;
  EXPECT_TRUE(download.errors.starts_with("GETMAIL could not write a preview file: cannot create ")) << download.errors;

  // A chosen folder that does not exist is not created. The two attachments fail separately, which
  // gives two lines again.
  AnswerDialog(box.Root() + "/no/such/folder");
  const auto saved = Engine({"SAVEATTACHMENTALL", "?" + Id(), "?" + Digest(0)}, true);
  EXPECT_EQ(std::count(saved.errors.begin(), saved.errors.end(), '\n'), 2) << saved.errors;
  EXPECT_TRUE(saved.errors.starts_with("SAVEATTACHMENTALL failed: cannot create " + box.Root() + "/no/such/folder/"))
      << saved.errors;
}

TEST_F(MailActions, CancelledOrNoDisplayFetchesNothing) {
  Deliver(WithAttachments({{"x.txt", "content"}}));
  Imap();
  Check();
  // Plants a marker in the result value. It survives just if the commands below write no result at
  // all.
  Engine({"WRITEREG", "?MessageDownload", "?untouched"});
  Engine({"SAVEATTACHMENTALL", "?" + Id(), "?" + Digest(0)}, true);  // the helper cancels
  // The helper did run, so the first cancellation came from its answer.
  EXPECT_NE(FileText(DialogArgs()), "<missing>");
  EXPECT_EQ(Transfer("MessageDownload"), u"untouched");

  // Cleared so that its absence after the next command proves the helper was not started.
  fs::remove(DialogArgs());
  // An answer is ready this time: had the dialog been started, it would have accepted and x.txt
  // would have been saved in the root.
  AnswerDialog(box.Root());
  Engine({"SAVEATTACHMENTALL", "?" + Id(), "?" + Digest(0)}, false);  // no display: cancelled
  EXPECT_EQ(FileText(DialogArgs()), "<missing>");
  EXPECT_EQ(Transfer("MessageDownload"), u"untouched");
  EXPECT_FALSE(fs::exists(box.Root() + "/x.txt"));
}

// A message of many parts must not start the opener for each; saving them all keeps them all.
TEST_F(MailActions, ViewAllOpensAtMostThirtyTwoAndSaveAllSavesEvery) {
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 1; i <= 40; ++i) files.emplace_back("part" + std::to_string(i) + ".txt", "content " + std::to_string(i));
  Deliver(WithAttachments(files));
  Imap();
  Check();
  const auto viewed = Engine({"VIEWATTACHMENTALL", "?" + Id(), "?" + Digest(0)});
  EXPECT_EQ(Opened(32).size(), 32u);
  // Opened(32) returns as soon as 32 calls are there. This second look, a moment later, would
  // catch a 33rd.
  EXPECT_EQ(OpenedSoon(), 32u);
  EXPECT_EQ(OpenedLines().front(), "[" + Temp() + "part1.txt]");
  // Attachments past the limit are not written to the temp folder either. Of the 40, 32 are opened
  // and the other 8 are reported.
  EXPECT_FALSE(fs::exists(Temp() + "part33.txt"));
  EXPECT_NE(viewed.errors.find("8 more attachments were not opened"), std::string::npos) << viewed.errors;

  // Saving has no such limit, and all 40 files must arrive with their own content.
  const std::string target = box.Root() + "/all";
  fs::create_directories(target);
  AnswerDialog(target);
  Engine({"SAVEATTACHMENTALL", "?" + Id(), "?" + Digest(0)}, true);
  for (int i = 1; i <= 40; ++i)
    EXPECT_EQ(FileText(target + "/part" + std::to_string(i) + ".txt"), "content " + std::to_string(i)) << i;
}

// Past the part limit a message is read only so far, and the person running the engine is told.
TEST_F(MailActions, AMessageOfMorePartsThanAreReadSaysSo) {
  std::vector<std::pair<std::string, std::string>> files;
  // Together with the text part the message has kMaxMessageParts + 11 parts, clearly past the
  // limit.
  for (std::size_t i = 1; i <= bf::mail::kMaxMessageParts + 10; ++i) files.emplace_back("p" + std::to_string(i), "x");
  Deliver(WithAttachments(files));
  Imap();
  Check();
  const auto viewed = Engine({"VIEWATTACHMENTALL", "?" + Id(), "?" + Digest(0)});
  EXPECT_EQ(Opened(32).size(), 32u);
  const std::string told = "The message has more than " + std::to_string(bf::mail::kMaxMessageParts) +
                           " parts; only the first " + std::to_string(bf::mail::kMaxMessageParts) + " were read.";
  EXPECT_NE(viewed.errors.find(told), std::string::npos) << viewed.errors;
  // The text part comes first, so one part fewer than are read is an attachment.
  EXPECT_NE(viewed.errors.find(std::to_string(bf::mail::kMaxMessageParts - 1 - 32) + " more attachments were not opened"),
            std::string::npos)
      << viewed.errors;
}

TEST_F(MailActions, SaveOneAsksWhereAndWritesThere) {
  Deliver(WithAttachments({{"a.txt", "alpha"}, {"b.txt", "beta"}}));
  Imap();
  Check();
  // The space shows that the helper's answer is taken as one whole path.
  const std::string chosen = box.Root() + "/chosen name.txt";
  AnswerDialog(chosen);
  // Part 2 is b.txt, since the text is part 0 and a.txt part 1.
  Engine({"SAVEATTACHMENT", "?" + Id(), "?" + Digest(0), "?2"}, true);
  // The dialog gets the title, the folder to start in, the attachment's name as the proposal and
  // its extension.
  EXPECT_EQ(FileText(DialogArgs()), "[save][Save attachment as...][" + Home() + "/][b.txt][.txt]");
  EXPECT_EQ(FileText(chosen), "beta");

  // Both files have to go: without the answer the helper cancels, and without the earlier result
  // the check below can tell that nothing was written.
  fs::remove(chosen);
  fs::remove(DialogAnswer());
  Engine({"SAVEATTACHMENT", "?" + Id(), "?" + Digest(0), "?1"}, true);  // cancelled
  EXPECT_FALSE(fs::exists(chosen));
}

TEST_F(MailActions, ViewOpensFreshCopiesInTheTempFolder) {
  Deliver(WithAttachments({{"report.pdf", "v1"}, {"notes.txt", "n"}}));
  Imap();
  Check();
  const std::string id = "?" + Id(), digest = "?" + Digest(0);

  Engine({"VIEWATTACHMENT", id, digest, "?1"});
  // The opener gets the full path as a single argument. ASSERT stops the test here, because the
  // later steps count on this first line in the log.
  ASSERT_EQ(Opened(1), (std::vector<std::string>{"[" + Temp() + "report.pdf]"}));
  EXPECT_EQ(FileText(Temp() + "report.pdf"), "v1");

  // The old copy is replaced; one that cannot be removed stays, and the new one gets a number.
  ASSERT_TRUE(bf::os::WriteFileAtomically(Temp() + "report.pdf", "old"));
  Engine({"VIEWATTACHMENT", id, digest, "?1"});
  EXPECT_EQ(Opened(2).at(1), "[" + Temp() + "report.pdf]");
  EXPECT_EQ(FileText(Temp() + "report.pdf"), "v1");
  fs::remove(Temp() + "report.pdf");
  // A folder with something in it now sits under the attachment's name. It cannot be removed like
  // a file, so the copy has to take another name.
  fs::create_directories(Temp() + "report.pdf/in-use");
  Engine({"VIEWATTACHMENT", id, digest, "?1"});
  EXPECT_EQ(Opened(3).at(2), "[" + Temp() + "1_report.pdf]");

  Engine({"VIEWATTACHMENT", id, digest, "?9"});  // no such part
  Engine({"VIEWATTACHMENT", id, digest, "?0"});  // a text part, no attachment
  // Still the three calls from above, so neither of the two wrong part numbers opened anything.
  EXPECT_EQ(OpenedSoon(), 3u);

  Engine({"VIEWATTACHMENTALL", id, digest});
  const auto opened = Opened(5);
  ASSERT_EQ(opened.size(), 5u);
  // The folder report.pdf is still there and 1_report.pdf was written by the earlier view, so the
  // next free name is 2_report.pdf. notes.txt is not taken and keeps its name.
  EXPECT_EQ(opened[3], "[" + Temp() + "2_report.pdf]");
  EXPECT_EQ(opened[4], "[" + Temp() + "notes.txt]");
}

// --- server test, folders, mail program ------------------------------------------------------

struct TestCase {
  // Each row sets up one account and gives the texts expected in TestOutput and TestStage. The
  // stage shows how far the test came: 20% without a usable connection, 40% for a refused IMAP
  // login or an unknown mailbox, 80% at the end. A refused POP3 login is reported like a failed
  // connection.
  const char* name;
  std::string protocol;
  bool tls;
  std::string password;
  std::string mailbox;
  std::u16string verdict;
  std::u16string stage;
  bool otherPort = false;  // TLS switched on against the plain port, or off against the TLS one
};

TEST_F(MailActions, TestServerVerdicts) {
  const TestCase cases[] = {
      {"imap", "IMAP4", false, kPassword, "INBOX", u"Test completed successfully to acc.", u"Testing...(80%)"},
      {"imap over tls", "IMAP4", true, kPassword, "INBOX", u"Test completed successfully to acc.",
       u"Testing...(80%)"},
      {"pop3", "POP3", false, kPassword, "INBOX", u"Test completed successfully to acc.", u"Testing...(80%)"},
      {"pop3 over tls", "POP3", true, kPassword, "INBOX", u"Test completed successfully to acc.",
       u"Testing...(80%)"},
      {"refused login", "IMAP4", false, "wrong", "INBOX", u"Incorrect user name or password to acc.",
       u"Testing...(40%)"},
      {"unknown mailbox", "IMAP4", false, kPassword, "Nowhere", u"Mailbox for acc not found.", u"Testing...(40%)"},
      {"pop3 refused login", "POP3", false, "wrong", "INBOX", u"Unable to connect to acc, check SSL settings.",
       u"Testing...(20%)"},
      {"imap tls against the plain port", "IMAP4", true, kPassword, "INBOX",
       u"Unable to connect to acc, check SSL settings.", u"Testing...(20%)", true},
      {"pop3 tls against the plain port", "POP3", true, kPassword, "INBOX",
       u"Unable to connect to acc, check SSL settings.", u"Testing...(20%)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool imap = c.protocol == "IMAP4";
    // The port matches the encryption unless otherPort is set: tls = true with otherPort = true
    // gives false, the plain port.
    const bool tlsPort = c.tls != c.otherPort;
    const int port = imap ? (tlsPort ? server.ImapsPort() : server.ImapPort())
                          : (tlsPort ? server.Pop3sPort() : server.Pop3Port());
    box.AddAccount("acc", c.protocol, server.Host(), port, user, c.password, 10, c.tls, c.mailbox);
    Engine({"TESTSERVER", "?acc"});
    EXPECT_EQ(Transfer("TestOutput"), c.verdict);
    EXPECT_EQ(Transfer("TestStage"), c.stage);
    // The flag is 1 after failures as well, so it tells that the test has ended and not how.
    EXPECT_EQ(Transfer("TestFlag"), u"1");
    EXPECT_FALSE(box.ValueExists(kAccountKey, "Status"));  // a test is no check
  }

  // An unknown account gets the verdict of a failed connection, with the name as it was given.
  Engine({"TESTSERVER", "?nobody"});
  EXPECT_EQ(Transfer("TestOutput"), u"Unable to connect to nobody, check SSL settings.");
  EXPECT_EQ(Transfer("TestStage"), u"Testing...(20%)");
  EXPECT_EQ(Transfer("TestFlag"), u"1");
}

TEST_F(MailActions, TestServerThatBreaksOffNamesTheStepReached) {
  // Logs in, then drops the line at STAT.
  bf::testing::FaultServer broken({"send:+OK ready\\r\\n", "recv", "send:+OK\\r\\n", "recv", "send:+OK in\\r\\n",
                                   "recv", "close"});
  ASSERT_TRUE(broken.Running());
  box.AddAccount("acc", "POP3", "127.0.0.1", broken.Port(), user, kPassword);
  Engine({"TESTSERVER", "?acc"});
  // The login was accepted, so the verdict names the state reached and not the password or the
  // connection.
  EXPECT_EQ(Transfer("TestOutput"), u"Unexpected protocol function, state Authenticated.");
  EXPECT_EQ(Transfer("TestStage"), u"Testing...(80%)");
  EXPECT_EQ(Transfer("TestFlag"), u"1");
}

TEST_F(MailActions, TestServerSelectsTheMailboxAgain) {
  // Logs in and selects, then drops the line at the test's own SELECT.
  bf::testing::FaultServer broken({"send:* OK ready\\r\\n", "recv", "send:* CAPABILITY IMAP4rev1\\r\\n{tag} OK\\r\\n",
                                   "recv", "send:{tag} OK logged in\\r\\n", "recv",
                                   "send:* 1 EXISTS\\r\\n{tag} OK [READ-WRITE] selected\\r\\n", "recv", "close"});
  // IMAP wants a reply to carry the tag of its command, and the engine picks the tags, hence {tag}
  // in the script. Of the four commands answered or received, the first SELECT belongs to opening
  // the mailbox and the second to the test.
  ASSERT_TRUE(broken.Running());
  box.AddAccount("acc", "IMAP4", "127.0.0.1", broken.Port(), user, kPassword, 10, false, "INBOX");
  Engine({"TESTSERVER", "?acc"});
  // Losing the line at the second SELECT reads as a missing mailbox, at a later stage than the 40%
  // of a mailbox unknown from the start.
  EXPECT_EQ(Transfer("TestOutput"), u"acc account does not have mailbox name INBOX .");
  EXPECT_EQ(Transfer("TestStage"), u"Testing...(80%)");
  EXPECT_EQ(Transfer("TestFlag"), u"1");
}

TEST_F(MailActions, ImapFoldersDecodedAndListed) {
  ASSERT_TRUE(server.AddFolder(user, "Entw\xc3\xbcrfe")) << server.Error();
  ASSERT_TRUE(server.AddFolder(user, "Sent")) << server.Error();
  // The TAB-separated list cannot carry this name: it would read as two folders.
  ASSERT_TRUE(server.AddFolder(user, "tab\there")) << server.Error();
  Imap("NoSuchMailbox");  // listing is how a wrong mailbox name gets mended
  Engine({"GETIMAPFOLDERS", "?acc"});
  EXPECT_EQ(Transfer("FolderListStatus"), u"1");
  EXPECT_EQ(Transfer("FolderListService"), u"acc");
  Texts folders = ostrel::store::SplitList(Transfer("FolderList"));
  // Sorted because the test does not rely on the order in which the server lists its folders.
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (Texts{u"Entw\u00fcrfe", u"INBOX", u"Sent"}));
  // Unlike the message lists, the folder list has no separator, and so no empty element, at its
  // end.
  EXPECT_FALSE(Transfer("FolderList").ends_with(ostrel::store::ListSeparator));

  // Prints the folder list left by the GETIMAPFOLDERS before it. The names come out in a
  // single-byte encoding: the u-umlaut is the one byte \xfc, not the two bytes of UTF-8.
  const std::string reply = Engine({"LISTIMAPFOLDERS"}).output;
  std::vector<std::string> names;
  std::istringstream items(reply);
  for (std::string item; std::getline(items, item, '\t');) names.push_back(item);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Entw\xfcrfe", "INBOX", "Sent"}));
  EXPECT_FALSE(reply.ends_with("\t"));

  Pop3();
  Engine({"GETIMAPFOLDERS", "?acc"});
  // The status is 1 here too, so an empty FolderListService is what marks the failure. The earlier
  // IMAP folders must be gone, or the next listing would print them again.
  EXPECT_EQ(Transfer("FolderListStatus"), u"1");
  EXPECT_EQ(Transfer("FolderList"), u"");
  EXPECT_EQ(Transfer("FolderListService"), u"");
  EXPECT_EQ(Engine({"LISTIMAPFOLDERS"}).output, "");
}

// The STARTTLS host refuses every login before TLS, so each command that works there went
// through STARTTLS (IMAP4) or STLS (POP3).
TEST_F(MailActions, EveryCommandThatConnectsHonoursStartTls) {
  Deliver(Numbered(1));
  ASSERT_TRUE(server.AddFolder(user, "Sent")) << server.Error();
  box.AddAccount("acc", "IMAP4", server.StartTlsHost(), server.ImapPort(), user, kPassword, 10, 2);
  Engine({"TESTSERVER", "?acc"});
  EXPECT_EQ(Transfer("TestOutput"), u"Test completed successfully to acc.");
  EXPECT_EQ(Transfer("TestStage"), u"Testing...(80%)");
  Engine({"GETIMAPFOLDERS", "?acc"});
  EXPECT_EQ(Transfer("FolderListService"), u"acc");
  EXPECT_NE(Transfer("FolderList").find(u"Sent"), std::u16string::npos);
  Check();
  EXPECT_EQ(Number("Status"), 0);
  EXPECT_EQ(OnSlot("GETMAIL", 0), u"6");
  EXPECT_EQ(FileText(Temp() + "b" + Digest(0)), "Body 1<br>\r\n");
  EXPECT_EQ(OnSlot("SETREAD", 0), u"2");
  EXPECT_EQ(ServerFlags().begin()->second, "\\Seen");

  // The same account over POP3, where the 2 at the end asks for STLS.
  box.AddAccount("acc", "POP3", server.StartTlsHost(), server.Pop3Port(), user, kPassword, 10, 2);
  Engine({"TESTSERVER", "?acc"});
  EXPECT_EQ(Transfer("TestOutput"), u"Test completed successfully to acc.");
  Check();
  EXPECT_EQ(Number("Status"), 0);
  EXPECT_EQ(OnSlot("GETMAIL", 0), u"6");

  // A certificate that does not verify is a connection failure, as with TLS from the first byte.
  box.AddAccount("acc", "IMAP4", server.WrongHost(), server.ImapPort(), user, kPassword, 10, 2);
  Engine({"TESTSERVER", "?acc"});
  EXPECT_EQ(Transfer("TestOutput"), u"Unable to connect to acc, check SSL settings.");
  EXPECT_EQ(Transfer("TestStage"), u"Testing...(20%)");
}

// A plain account on a server that allows no login without encryption, whether the server
// says so in its greeting (the test Dovecot's STARTTLS host) or only when asked (a scripted
// one): the test and the folder listing send no password and say why they failed.
TEST_F(MailActions, PlainLoginRefusedByTheServerIsExplained) {
  // Its greeting says nothing about logins; LOGINDISABLED comes in the reply to CAPABILITY, so the
  // engine has to ask before it sends a password.
  bf::testing::FaultServer askedOnly({"send:* OK hi\\r\\n", "recv",
                                      "send:* CAPABILITY IMAP4rev1 STARTTLS LOGINDISABLED\\r\\n{tag} OK\\r\\n", "recv",
                                      "send:* BYE\\r\\n{tag} OK bye\\r\\n"});
  ASSERT_TRUE(askedOnly.Running());
  struct Way {
    const char* name;
    std::string host;
    std::uint16_t port;
  };
  const Way ways[] = {{"told in the greeting", server.StartTlsHost(), server.ImapPort()},
                      {"told only when asked", "127.0.0.1", askedOnly.Port()}};
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    box.AddAccount("acc", "IMAP4", way.host, way.port, user, kPassword, 10, 0);
    auto tested = Engine({"TESTSERVER", "?acc"});
    EXPECT_EQ(Transfer("TestOutput"), u"Incorrect user name or password to acc.");
    // The verdict reads like a wrong password, so the true reason is expected on standard error.
    EXPECT_NE(tested.errors.find("requires an encrypted connection"), std::string::npos) << tested.errors;
    auto listed = Engine({"GETIMAPFOLDERS", "?acc"});
    EXPECT_EQ(Transfer("FolderListStatus"), u"1");
    EXPECT_EQ(Transfer("FolderListService"), u"");
    EXPECT_NE(listed.errors.find("requires an encrypted connection"), std::string::npos) << listed.errors;
    // The listing also has to name the setting that needs changing.
    EXPECT_NE(listed.errors.find("UseSSL"), std::string::npos) << listed.errors;
  }
  const std::string received = askedOnly.Received();
  // Shows that the engine really talked to the scripted server. Without this, the two searches
  // below would also pass on an empty record.
  EXPECT_NE(received.find("CAPABILITY"), std::string::npos) << received;
  // The record holds what the client sent, so the server's own LOGINDISABLED does not match here.
  EXPECT_EQ(received.find("LOGIN"), std::string::npos) << received;
  EXPECT_EQ(received.find(kPassword), std::string::npos) << received;
}

TEST_F(MailActions, ClientOpensTheMailProgramAsOneArgument) {
  Imap();
  Engine({"CLIENT", "?" + Id()});  // no MailClient: nothing
  EXPECT_EQ(OpenedSoon(), 0u);

  // A shell would split this at the spaces and run the part after the semicolon. The single pair
  // of brackets below proves that the whole value reached the opener as one argument.
  box.WriteString(kAccountKey, "MailClient", u"/opt/mail program; rm -rf ~");
  Engine({"CLIENT", "?" + Id()});
  EXPECT_EQ(Opened(1), (std::vector<std::string>{"[/opt/mail program; rm -rf ~]"}));
}

}  // namespace

// Checks against a real Dovecot: the engine binary connects (plain and implicit TLS), scans and
// records what the gadget shows.
#include <gtest/gtest.h>

#include <optional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/store/scramble.h"
#include "platform/text/utf.h"
#include "tests/checking/checking_sandbox.h"
#include "tests/checking/scripted_server.h"
#include "tests/support/mailserver/mail_server_fixture.h"
#include "tests/support/store_answers.h"

namespace {

using bf::testing::CheckingSandbox;
using bf::testing::MailServer;
using Texts = std::vector<std::u16string>;

// Each test user gets this password. Tests also search standard error for it, so it must be a text
// the engine has no other reason to print.
constexpr const char* kPassword = "pass-word";

// The number goes into the subject, Message-ID and body, while the date is the same for all. Tests
// tell the messages apart by subject, and the order of a recorded list cannot come from the Date
// header.
std::string Numbered(int number) {
  return "From: Filler <filler@example.org>\nTo: anna@example.org\nSubject: Message " + std::to_string(number) +
         "\nDate: Thu, 05 Mar 2009 14:07:00 +0000\nMessage-ID: <n" + std::to_string(number) +
         "@example.org>\n\nBody " + std::to_string(number) + "\n";
}

// A loopback port nobody listens on.
std::uint16_t ClosedPort() {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  // Zero initialisation leaves sin_port at 0, which asks the kernel for a free port. The socket is
  // bound but never set to listen.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

// Common ground of these tests: a mail server shared between them, and for each test a mailbox
// user and an engine sandbox. A test delivers mail, adds the account "acc", runs the engine and
// reads what it stored. The first account in an empty store has Identifier 0, which is why the
// commands name "0".
class MailCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so a server that did not start
    // shows its own error and not a row of failed checks.
    ASSERT_TRUE(server.Running()) << server.Error();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The user name comes from the test name, so two tests of the same name in different fixtures
    // would get the same user. "DecodedAsStored/0" becomes "decodedasstored-0"; a slash would
    // split the directory path that MessageFile builds.
    user = bf::text::AsciiLower(info->name());
    std::replace(user.begin(), user.end(), '/', '-');  // parameterised tests: "name/1"
    ASSERT_TRUE(server.AddUser(user, kPassword)) << server.Error();
  }

  // Both ends are included, and delivery runs upwards, so a higher number is a newer message. The
  // ASSERT leaves this helper at the first failure but does not end the calling test.
  void Deliver(int first, int last, const std::vector<std::string>& flags = {}) {
    for (int number = first; number <= last; ++number) ASSERT_TRUE(server.Deliver(user, Numbered(number), flags));
  }
  void Imap(int retrieveCount = 10) {
    box.AddAccount("acc", "IMAP4", server.Host(), server.ImapPort(), user, kPassword, retrieveCount);
  }
  void Pop3(int retrieveCount = 10) {
    box.AddAccount("acc", "POP3", server.Host(), server.Pop3Port(), user, kPassword, retrieveCount);
  }
  // What the engine printed on standard error.
  std::string Check() {
    // SSL_CERT_FILE names the test server's CA as trusted, and TZ fixes the zone in which dates
    // are recorded. Exit code 0 does not mean that the check succeeded: a refused login ends with
    // 0 as well, so tests that expect success also call ExpectChecked.
    const auto result = box.RunFull({"INSTANTCHECK", "0"}, {{"SSL_CERT_FILE", server.CaFile()}, {"TZ", "UTC"}});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    return result.errors;
  }
  // The libraries the dynamic loader reports opening during one check.
  std::string CheckLoadingLibraries() {
    // LD_DEBUG=libs makes the glibc loader write its library searches to standard error, where
    // they mix with the engine's own output. No CA file is passed, which is enough for the plain
    // connections of Imap and Pop3.
    const auto result = box.RunFull({"INSTANTCHECK", "0"}, {{"LD_DEBUG", "libs"}, {"TZ", "UTC"}});
    EXPECT_EQ(result.exitCode, 0);
    // A check that failed early would load few libraries, and a test for their absence would then
    // pass for the wrong reason.
    ExpectChecked();
    return result.errors;
  }
  // A stored list of N items comes back as N + 1 texts, the last one empty, so three recorded
  // messages are compared with four texts. The list of an empty mailbox gives no texts at all.
  Texts List(const char* name) {
    return ostrel::store::SplitList(box.ReadString(CheckingSandbox::Account("acc"), name));
  }
  std::int32_t Number(const char* name) { return box.ReadInteger(CheckingSandbox::Account("acc"), name); }
  std::u16string StatusInfo() { return box.ReadString(CheckingSandbox::Account("acc"), "StatusInfo"); }
  // A failed check leaves Status 3 and a text in StatusInfo; a successful one must leave 0 and no
  // text.
  void ExpectChecked() {
    EXPECT_EQ(Number("Status"), 0);
    EXPECT_EQ(StatusInfo(), u"");
  }
  // The Maildir file of the message with this subject, as other clients would find it.
  std::filesystem::path MessageFile(const std::string& subject) {
    namespace fs = std::filesystem;
    // Maildir holds fresh deliveries in new and moves them to cur once a client has met them, so
    // the file can be in either.
    for (const char* sub : {"cur", "new"}) {
      for (const auto& file : fs::directory_iterator(server.Dir() + "/mail/" + user + "/" + sub)) {
        std::ifstream in(file.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // The line end belongs to the search text: without it "Message 1" would also match
        // "Message 10".
        if (bytes.str().find("Subject: " + subject + "\r\n") != std::string::npos) return file.path();
      }
    }
    ADD_FAILURE() << "no message " << subject;
    return {};
  }
  // Behind the server's back, as another client would: the message removed, or marked read.
  void RemoveAtServer(const std::string& subject) { std::filesystem::remove(MessageFile(subject)); }
  void MarkSeenAtServer(const std::string& subject) {
    const auto file = MessageFile(subject);
    const std::string name = file.filename().string();
    // Maildir flags follow ":2," in the file name and belong in cur, so a file from new moves
    // there too. The name "a:2,T" becomes "a:2,S", its old flags dropped; a name without a colon
    // is kept whole, because find then gives npos.
    std::filesystem::rename(file, file.parent_path().parent_path() / "cur" / (name.substr(0, name.find(':')) + ":2,S"));
  }
  // Stored subjects overwritten, so that a later scan shows which details it took from them.
  void MarkStoredSubjects() {
    Texts marked;
    // The empty text at the end of the split list is left out before joining. An empty subject
    // further up would be dropped too and shift the rest, so this suits messages that have a
    // subject.
    for (const auto& subject : List("MailSubject"))
      if (!subject.empty()) marked.push_back(u"stored " + subject);
    box.WriteString(CheckingSandbox::Account("acc"), "MailSubject", ostrel::store::JoinList(marked));
  }

  // The server's log lines that hold the text, once the server has logged at least one.
  std::vector<std::string> ServerLogLines(const std::string& text) {
    std::vector<std::string> lines;
    // The server writes its log in its own time, so the log is read again every 50 ms for up to 5
    // seconds. The wait ends at the first look that finds a match; lines logged later are not in
    // the result.
    for (int waited = 0; waited < 5000 && lines.empty(); waited += 50) {
      std::istringstream log(server.Log());
      for (std::string line; std::getline(log, line);)
        if (line.find(text) != std::string::npos) lines.push_back(line);
      if (lines.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(lines.empty()) << "the server logged nothing with " << text;
    return lines;
  }

  // A reference, since the server and its mailboxes outlive the single test. The sandbox is a
  // member by value and starts anew each time, because GoogleTest builds one fixture object per
  // test.
  MailServer& server = bf::testing::SharedMailServer();
  CheckingSandbox box;
  std::string user;
};

TEST_F(MailCheck, ImapRecordsNewestRetrieveCountMessages) {
  Deliver(1, 10);
  Imap(3);
  Check();
  ExpectChecked();
  EXPECT_EQ(List("MailSubject"), (Texts{u"Message 10", u"Message 9", u"Message 8", u""}));
  // A fresh mailbox numbers its messages from 1, so UID and message number agree here.
  EXPECT_EQ(List("Uid"), (Texts{u"10", u"9", u"8", u""}));
  EXPECT_EQ(List("MailIsRead"), (Texts{u"Unread", u"Unread", u"Unread", u""}));
  EXPECT_EQ(List("MailSenders")[0], u"Filler (filler@example.org)");
  EXPECT_EQ(List("MailDate")[0], u"5.3.2009 14:07");
  // Ten UIDs and the empty end text: this list covers the whole mailbox and is not cut to the
  // three recorded messages. That is how the next check can find nothing new among all ten.
  EXPECT_EQ(List("FullUidList").size(), 11u);
  const Texts digests = List("MD5");
  // The digests are indexed below, so a wrong length has to end the test here.
  ASSERT_EQ(digests.size(), 4u);
  // MD5 of the UTF-16LE bytes of "10" and the shipped hashing key.
  EXPECT_EQ(digests[0], u"90792D9119967075E2D1DB610CDCB22C");
  EXPECT_NE(digests[0], digests[1]);
  EXPECT_EQ(Number("TotalCount"), 10);
  EXPECT_EQ(Number("UnreadCount"), 10);
  EXPECT_EQ(Number("NewItemsCount"), 10);
  EXPECT_GT(Number("MailboxSize"), 0);

  // The same UIDs give the same digests in the next run, and nothing is new.
  Check();
  EXPECT_EQ(List("MD5"), digests);
  EXPECT_EQ(Number("NewItemsCount"), 0);
}

// GMime and its chain load only when a new message's header is more than plain ASCII: plain
// new headers, and no new mail at all, are read without them.
TEST_F(MailCheck, DecodingLibrariesLoadOnlyForHeadersThatNeedThem) {
  // Parts of file names, looked for in the loader's output. A library that was merely searched for
  // counts as much as one that was opened.
  constexpr const char* kHeavy[] = {"ostrel_mime.so", "libgmime", "libglib", "libgio", "libgpgme"};
  Deliver(1, 2);
  Imap();
  const std::string plainNews = CheckLoadingLibraries();
  // Shows that the loader's output was captured at all; without it the absence checks would also
  // pass on an empty text.
  EXPECT_NE(plainNews.find("ostrel_mail.so"), std::string::npos);
  for (const char* heavy : kHeavy) EXPECT_EQ(plainNews.find(heavy), std::string::npos) << "plain headers loaded " << heavy;
  EXPECT_EQ(List("MailSubject")[0], u"Message 2");
  EXPECT_EQ(List("MailDate")[0], u"5.3.2009 14:07");
  // Both messages are known by now, so this run has no new header to read.
  const std::string nothingNew = CheckLoadingLibraries();
  for (const char* heavy : kHeavy) EXPECT_EQ(nothingNew.find(heavy), std::string::npos) << "no new mail loaded " << heavy;
  EXPECT_EQ(Number("NewItemsCount"), 0);

  ASSERT_TRUE(server.Deliver(user, bf::testing::ReadSample("utf8_subject.eml")));
  const std::string encodedNews = CheckLoadingLibraries();
  EXPECT_NE(encodedNews.find("ostrel_mime.so"), std::string::npos);
  EXPECT_EQ(List("MailSubject")[0], u"Gr\u00fc\u00dfe aus K\u00f6ln \u20ac");
}

TEST_F(MailCheck, ImapDeletedMessageDoesNotTakeAPlace) {
  Deliver(1, 8);
  // The deleted message would be one of the newest three. Since it is passed over, the places go
  // to 10, 8 and 7, while TotalCount still includes it.
  Deliver(9, 9, {"Deleted"});
  Deliver(10, 10);
  Imap(3);
  Check();
  EXPECT_EQ(List("MailSubject"), (Texts{u"Message 10", u"Message 8", u"Message 7", u""}));
  EXPECT_EQ(Number("UnreadCount"), 9);  // the deleted one is unseen but not unread mail
  EXPECT_EQ(Number("TotalCount"), 10);
}

TEST_F(MailCheck, ImapReadStateComesFromServerFlags) {
  // Lists run newest first, so this read message is the second item below.
  Deliver(1, 1, {"Seen"});
  Deliver(2, 2);
  Imap();
  Check();
  EXPECT_EQ(List("MailIsRead"), (Texts{u"Unread", u"Read", u""}));
  EXPECT_EQ(Number("UnreadCount"), 1);
  EXPECT_EQ(Number("TotalCount"), 2);
}

TEST_F(MailCheck, EmptyImapMailboxSucceedsWithEmptyLists) {
  Imap();
  Check();
  ExpectChecked();
  EXPECT_EQ(List("Uid"), Texts{});
  EXPECT_EQ(Number("TotalCount"), 0);
  box.Run({"GETMAILBOXDATA", "0"});
  EXPECT_NE(box.DataFile().find("\t0\t0\t0\t0\t\t0\t0\t0\t\r\n"), std::string::npos);
}

TEST_F(MailCheck, NewMessagesAreCountedAgainstThePreviousScan) {
  Deliver(1, 3);
  Imap();
  Check();
  EXPECT_EQ(Number("NewItemsCount"), 3);
  Deliver(4, 5);
  Check();
  // The count belongs to this check alone: 2, not 3 + 2.
  EXPECT_EQ(Number("NewItemsCount"), 2);
  EXPECT_EQ(List("MailSubject"), (Texts{u"Message 5", u"Message 4", u"Message 3", u"Message 2", u"Message 1", u""}));
  box.Run({"RESETNEWITEMCOUNT", "0"});
  EXPECT_EQ(Number("NewItemsCount"), 0);
}

TEST_F(MailCheck, ImapTakesKnownDetailsFromStoredListsAndReadStateFromServer) {
  Deliver(1, 2);
  Imap();
  Check();
  EXPECT_EQ(List("MailIsRead"), (Texts{u"Unread", u"Unread", u""}));
  // The order matters: the first check fills the lists, then the stored subjects and the read flag
  // change behind the engine. A second check that fetched known headers again would bring back
  // "Message 2" without the "stored " mark.
  MarkStoredSubjects();
  MarkSeenAtServer("Message 1");
  Deliver(3, 3);
  Check();
  ExpectChecked();
  EXPECT_EQ(List("MailSubject"), (Texts{u"Message 3", u"stored Message 2", u"stored Message 1", u""}));
  EXPECT_EQ(List("MailIsRead"), (Texts{u"Unread", u"Unread", u"Read", u""}));
  // Messages 3 and 2; message 1 was marked read at the server.
  EXPECT_EQ(Number("UnreadCount"), 2);
  EXPECT_EQ(Number("NewItemsCount"), 1);
}

TEST_F(MailCheck, Pop3RecordsNewestAndReadsKnownMessagesAsRead) {
  Deliver(1, 2);
  // POP3 has no read flags, so the engine decides from what it knows: a message is unread in the
  // check that first meets it and read in later ones.
  Pop3();
  Check();
  ExpectChecked();
  EXPECT_EQ(List("MailSubject"), (Texts{u"Message 2", u"Message 1", u""}));
  EXPECT_EQ(List("MailIsRead"), (Texts{u"Unread", u"Unread", u""}));
  const Texts uids = List("Uid");
  ASSERT_EQ(uids.size(), 3u);
  // A POP3 Uid item starts with the message number and a space, followed by the server's unique
  // id. The test cannot foretell the id and compares just the first two characters.
  EXPECT_EQ(uids[0].substr(0, 2), u"2 ");
  EXPECT_EQ(uids[1].substr(0, 2), u"1 ");
  EXPECT_EQ(Number("UnreadCount"), 2);
  EXPECT_EQ(Number("NewItemsCount"), 2);

  Deliver(3, 3);
  Check();
  EXPECT_EQ(List("MailIsRead"), (Texts{u"Unread", u"Read", u"Read", u""}));
  EXPECT_EQ(Number("UnreadCount"), 1);
  EXPECT_EQ(Number("TotalCount"), 3);

  // A changed setting empties the stored lists: every message is new and unread again, and
  // only the newest RetrieveCount are recorded.
  box.Run({"UPDATESERVER", "acc", server.Host(), "POP3", std::to_string(server.Pop3Port()), user, kPassword, "2", "?",
           "?", "0", "INBOX", "?", "?", "?", "?", "Play", "AutoRead"});
  Check();
  EXPECT_EQ(List("MailSubject"), (Texts{u"Message 3", u"Message 2", u""}));
  EXPECT_EQ(List("MailIsRead"), (Texts{u"Unread", u"Unread", u""}));
  // Three messages count as new although two are recorded, and FullUidList holds three ids and the
  // end text.
  EXPECT_EQ(Number("NewItemsCount"), 3);
  EXPECT_EQ(Number("UnreadCount"), 3);
  EXPECT_EQ(List("FullUidList").size(), 4u);
}

TEST_F(MailCheck, Pop3MessageDeletedElsewhereRenumbersWithoutNewMail) {
  Deliver(1, 3);
  Pop3();
  Check();
  // Kept for the comparison at the end: the removal turns message 3 into the server's number 2,
  // and its digest must change with the number.
  const Texts digestsBefore = List("MD5");
  MarkStoredSubjects();
  RemoveAtServer("Message 1");
  Check();
  ExpectChecked();
  EXPECT_EQ(Number("TotalCount"), 2);
  // Both remaining unique ids were known. Matching by message number would have paired them with
  // the wrong entries.
  EXPECT_EQ(Number("NewItemsCount"), 0);
  // Matched by unique id despite the new numbers: the details come from the stored lists.
  EXPECT_EQ(List("MailSubject"), (Texts{u"stored Message 3", u"stored Message 2", u""}));
  EXPECT_EQ(List("MailIsRead"), (Texts{u"Read", u"Read", u""}));
  const Texts uids = List("Uid");
  EXPECT_EQ(uids[0].substr(0, 2), u"2 ");
  // The message number is part of the digest.
  EXPECT_NE(List("MD5")[0], digestsBefore[0]);
}

// The parameter is the protocol name as AddAccount takes it. IMAP4 runs as "/0" and POP3 as "/1",
// which also gives each run its own mailbox user.
class RetrieveCountZero : public MailCheck, public ::testing::WithParamInterface<std::string> {};

TEST_P(RetrieveCountZero, CountsButKeepsLists) {
  Deliver(1, 3);
  box.AddAccount("acc", GetParam(), server.Host(), GetParam() == "IMAP4" ? server.ImapPort() : server.Pop3Port(),
                 user, kPassword, 10);
  Check();
  const Texts uids = List("Uid"), full = List("FullUidList");
  // Written straight into the store: a change through UPDATESERVER would empty the lists that must
  // be kept here.
  box.WriteInteger(CheckingSandbox::Account("acc"), "RetrieveCount", 0);
  Deliver(4, 4);
  Check();
  ExpectChecked();
  EXPECT_EQ(Number("TotalCount"), 4);
  // Four messages in the mailbox against three in the kept FullUidList.
  EXPECT_EQ(Number("NewItemsCount"), 1);
  EXPECT_EQ(List("Uid"), uids);
  EXPECT_EQ(List("FullUidList"), full);
  Check();
  EXPECT_EQ(Number("NewItemsCount"), 1);  // still counted against the kept list
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, RetrieveCountZero, ::testing::Values("IMAP4", "POP3"));

// A sample message and the texts the engine must store for it under either protocol. An empty text
// stands for a field that is stored empty, such as Cc in a message without one.
struct HeaderCase {
  const char* sample;
  const char16_t *sender, *receivers, *cc, *subject, *date, *priority, *attachment;
};
// The order of the rows is the order of delivery, from which DecodedAsStored works out the slot of
// each row.
const HeaderCase kHeaderCases[] = {
    {"utf8_subject.eml", u"M\u00fcller, Anna (anna@example.org)",
     u"Bob Smith (bob@example.com), carol@example.net, Dave \"D\" Jones (dave@example.com)",
     u"J\u00f6rg Wei\u00df (joerg@example.de), erin@example.org, frank@example.org",
     u"Gr\u00fc\u00dfe aus K\u00f6ln \u20ac", u"5.3.2009 13:07", u"Highest", u""},
    {"latin1_subject.eml", u"Bob Smith (bob@example.com)", u"anna@example.org", u"",
     u"Caf\u00e9 cr\u00e8me and na\u00efve", u"1.1.2007 03:30", u"Low", u""},
    {"mixed_attachments.eml", u"Frank Office (frank@example.org)", u"anna@example.org", u"",
     u"Report with attachments", u"20.2.2019 17:45", u"Lowest", u"Attachment"},
    {"plain_ascii.eml", u"carol@example.net", u"anna@example.org", u"", u"Plain and simple", u"1.6.2015 08:05",
     u"High", u""},
};

class HeaderFields : public MailCheck, public ::testing::WithParamInterface<std::string> {};

TEST_P(HeaderFields, DecodedAsStored) {
  // A message that was not delivered would shift the slots of the others, so the test ends at the
  // first failure.
  for (const auto& c : kHeaderCases) ASSERT_TRUE(server.Deliver(user, bf::testing::ReadSample(c.sample)));
  box.AddAccount("acc", GetParam(), server.Host(), GetParam() == "IMAP4" ? server.ImapPort() : server.Pop3Port(),
                 user, kPassword, 10);
  Check();
  ExpectChecked();
  const std::size_t count = std::size(kHeaderCases);
  for (std::size_t i = 0; i < count; ++i) {
    const auto& c = kHeaderCases[i];
    // With four rows, row 0 is in slot 3 and row 3 in slot 0.
    const std::size_t slot = count - 1 - i;  // newest first
    SCOPED_TRACE(c.sample);
    EXPECT_EQ(List("MailSenders")[slot], c.sender);
    EXPECT_EQ(List("MailReceivers")[slot], c.receivers);
    EXPECT_EQ(List("MailCC")[slot], c.cc);
    EXPECT_EQ(List("MailSubject")[slot], c.subject);
    EXPECT_EQ(List("MailDate")[slot], c.date);
    EXPECT_EQ(List("MailPriority")[slot], c.priority);
    EXPECT_EQ(List("MailHasAttachments")[slot], c.attachment);
    // The table holds no sizes; it is enough that one was recorded.
    EXPECT_NE(List("MailSize")[slot], u"0");
  }
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, HeaderFields, ::testing::Values("IMAP4", "POP3"));

// Every value below key, by path and name: kind and bytes exactly as stored.
using StoredTree = std::map<std::string, std::pair<int, std::string>>;
// Walks the keys depth first and enters each value as "path|name". The kind is kept beside the
// bytes, so a value that changes its type alone counts as different too.
void Snapshot(bf::store::Registry& store, const bf::store::KeyPath& key, const std::string& path, StoredTree& tree) {
  for (const auto& [name, value] : bf::testing::Found(store.Values(key)))
    tree[path + "|" + bf::text::U8(name)] = {static_cast<int>(value.kind), value.data};
  for (const auto& child : bf::testing::Found(store.SubKeys(key, false))) {
    // A copy for each child, so that its siblings start from the same parent path.
    bf::store::KeyPath below = key;
    below.push_back(child);
    Snapshot(store, below, path + "\\" + bf::text::U8(child), tree);
  }
}
StoredTree Snapshot(CheckingSandbox& box) {
  StoredTree tree;
  Snapshot(box.Store(), bf::testing::EnginePath(""), "", tree);
  return tree;
}

class SteadyState : public MailCheck, public ::testing::WithParamInterface<std::string> {};

// A check that finds the mailbox as the last one left it changes nothing but the time of the
// check: no stored value gets new bytes, not even a rescrambled copy of the same text.
TEST_P(SteadyState, SecondCheckRewritesNothing) {
  // Fourteen messages for ten places. IMAP passes over the deleted 6 and records 14 down to 7,
  // then 5 and 4, so the list also contains a read message.
  Deliver(1, 4);
  Deliver(5, 5, {"Seen"});
  Deliver(6, 6, {"Deleted"});
  Deliver(7, 14);
  box.AddAccount("acc", GetParam(), server.Host(), GetParam() == "IMAP4" ? server.ImapPort() : server.Pop3Port(),
                 user, kPassword, 10);
  // The first check fills the lists and the second settles the POP3 read states. A snapshot taken
  // between them would show those changes as rewrites.
  Check();
  Check();  // POP3 marks what it saw as read from the second look on
  ExpectChecked();
  const std::string lastUpdate = "\\ServerList\\acc|LastUpdate";
  StoredTree before = Snapshot(box);
  // The entry is read as a double further down, and operator[] would silently create an empty one
  // if it were missing.
  ASSERT_EQ(before.count(lastUpdate), 1u);
  // Ten recorded messages and the end text; comparing empty lists would prove nothing.
  ASSERT_EQ(List("MailSubject").size(), 11u);
  Check();
  ExpectChecked();
  StoredTree after = Snapshot(box);
  // The time must have moved on. Otherwise a third run that checked nothing at all would pass as a
  // steady state.
  EXPECT_GT(box.ReadDateTime(CheckingSandbox::Account("acc"), "LastUpdate"),
            [&] {
              double value = 0;
              // The value is stored as the bytes of a double. memcpy reads them whatever the
              // alignment of the string's buffer.
              std::memcpy(&value, before[lastUpdate].second.data(), sizeof value);
              return value;
            }());
  // The time of the check, and who holds the busy mark while it runs, belong to each check.
  for (const std::string& own : {lastUpdate, std::string("\\ServerList\\acc|CheckingEngine")}) {
    // Taken out on both sides, so that the sizes can still be compared at the end.
    before.erase(own);
    after.erase(own);
  }
  for (const auto& [name, value] : after) {
    const auto old = before.find(name);
    if (old == before.end()) ADD_FAILURE() << name << " appeared";
    else EXPECT_TRUE(old->second == value) << name << " was rewritten";
  }
  // The loop finds values that appeared or changed, but not those that vanished. If none appeared,
  // equal sizes mean that none went missing either.
  EXPECT_EQ(before.size(), after.size());
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, SteadyState, ::testing::Values("IMAP4", "POP3"));

// The quick scans against the walk through the whole mailbox. Two engines, each with its own
// store, check the same mailbox: one as it comes, one made to walk (its stored mailbox state
// blanked first). Whatever changed in the mailbox, both must leave the same values and the same
// data file; where the quick scan may be taken, the server's own count of the bytes it sent
// shows it was.
class QuickScanOf;
// One way to change the mailbox between two checks. QuickScanOf is declared ahead because apply
// takes it, while that class needs this struct as its parameter type.
struct MailboxChange {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*apply)(QuickScanOf& test);
  bool quick;  // the change can be followed without the walk
};
// GoogleTest finds this overload by the argument's namespace and prints the name instead of the
// bytes of the struct.
void PrintTo(const MailboxChange& change, std::ostream* out) { *out << change.name; }

// The public methods are for the lambdas in kMailboxChanges, which stand outside the class and
// cannot reach the protected helpers of MailCheck.
class QuickScanOf : public MailCheck, public ::testing::WithParamInterface<MailboxChange> {
 public:
  // Takes one number and its flags. Within this class it hides the version of MailCheck that takes
  // a range.
  void Deliver(int number, const std::vector<std::string>& flags = {}) {
    ASSERT_TRUE(server.Deliver(user, Numbered(number), flags)) << server.Error();
  }
  void Remove(const std::string& subject) { RemoveAtServer(subject); }
  void MarkSeen(const std::string& subject) { MarkSeenAtServer(subject); }
  void Rebuild() { ASSERT_TRUE(server.Rebuild(user)) << server.Error(); }

 protected:
  void AddAccounts() {
    // Both engines get the same user and settings, so a difference between their stores points to
    // the way they scanned.
    for (CheckingSandbox* engine : {&box, &walker})
      engine->AddAccount("acc", "IMAP4", server.Host(), server.ImapPort(), user, kPassword, kRetrieveCount);
  }
  // The bytes the server sent in the session of one check, from its log.
  std::uint64_t CheckedBytesOut(CheckingSandbox& engine) {
    const std::string session = "imap(" + user + ")";
    // Taken before the run, because the log already holds earlier sessions of this user, from
    // either engine.
    const std::size_t before = LoggedOut(session).size();
    const auto result = engine.RunFull({"INSTANTCHECK", "0"}, {{"SSL_CERT_FILE", server.CaFile()}, {"TZ", "UTC"}});
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(engine.ReadInteger(CheckingSandbox::Account("acc"), "Status"), 0) << result.errors;
    std::vector<std::string> lines = LoggedOut(session);
    // The engine can finish before the server has logged the end of the session, so the log is
    // read again every 20 ms for up to 5 seconds, until it has one line more.
    for (int waited = 0; lines.size() <= before && waited < 5000; waited += 20) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      lines = LoggedOut(session);
    }
    if (lines.size() <= before) {
      ADD_FAILURE() << "the server logged no end of the session";
      return 0;
    }
    // The checks run one after the other, so the last line belongs to this session.
    const std::string& line = lines.back();
    const std::size_t at = line.find(" out=");
    // The search text has five characters, and stoull stops at the first character that is no
    // digit: " out=3456 x" gives 3456. A line without the field gives 0.
    return at == std::string::npos ? 0 : std::stoull(line.substr(at + 5));
  }
  std::vector<std::string> LoggedOut(const std::string& session) {
    std::vector<std::string> lines;
    std::istringstream log(server.Log());
    for (std::string line; std::getline(log, line);)
      if (line.find(session) != std::string::npos && line.find("Logged out") != std::string::npos) lines.push_back(line);
    return lines;
  }
  // The account's values as their texts (strings unscrambled), but the time of the check and
  // who held the busy mark.
  static std::map<std::string, std::string> AccountValues(CheckingSandbox& engine) {
    std::map<std::string, std::string> values;
    for (const auto& [name, value] : bf::testing::Found(engine.Store().Values(bf::testing::EnginePath(CheckingSandbox::Account("acc"))))) {
      const std::string key = bf::text::U8(name);
      if (key == "LastUpdate" || key == "CheckingEngine") continue;
      // The same text can be scrambled into different bytes, so strings are compared as texts.
      // Values of other kinds are taken byte for byte.
      values[key] = value.kind == bf::store::ValueKind::String
                        ? bf::text::U8(ostrel::store::UnscrambleBytes(value.data))
                        : value.data;
    }
    return values;
  }
  // The names of the values in which the two differ, with both texts.
  static std::string Differences(CheckingSandbox& quick, CheckingSandbox& walked) {
    // Compared in both directions: the first loop finds values that differ or that the walk lacks,
    // the second those that the quick scan lacks. An empty result means equal; otherwise the
    // failed comparison prints the names and texts.
    const auto a = AccountValues(quick), b = AccountValues(walked);
    std::string differences;
    for (const auto& [name, value] : a)
      if (!b.contains(name) || b.at(name) != value)
        differences += name + ": quick \"" + value + "\", walk \"" + (b.contains(name) ? b.at(name) : "<none>") + "\"\n";
    for (const auto& [name, value] : b)
      if (!a.contains(name)) differences += name + ": only the walk wrote it\n";
    return differences;
  }
  static std::string DataFileAt(CheckingSandbox& engine) {
    // The two engines ran at different moments, so both get the same time before their data files
    // are compared. This overwrites the stored time and therefore belongs after the checks.
    engine.WriteDateTime(CheckingSandbox::Account("acc"), "LastUpdate", 45000.5);
    engine.Run({"GETMAILBOXDATA", engine.Identifier("acc")});
    return engine.DataFile();
  }

  // Small against the 200 messages of the test, so most of the mailbox lies outside the recorded
  // lists.
  static constexpr int kRetrieveCount = 5;
  CheckingSandbox walker;
};

// Each row acts on a mailbox with messages 1 to 200 and a deleted 201. New messages are numbered
// from 301 or 401 so that no subject occurs twice. The names become test names and must consist of
// letters, digits or underscores.
const MailboxChange kMailboxChanges[] = {
    {"Nothing", [](QuickScanOf&) {}, true},
    {"NewMessages",
     [](QuickScanOf& test) {
       test.Deliver(301);
       test.Deliver(302, {"Seen"});
       test.Deliver(303);
     },
     true},
    {"FlagsChangedElsewhere",
     [](QuickScanOf& test) {
       test.MarkSeen("Message 3");    // far below the recorded ones
       test.MarkSeen("Message 199");  // recorded
     },
     true},
    {"NewDeletedAndFlags",
     [](QuickScanOf& test) {
       // Six deleted messages are more than the five places of the list. The five newest by
       // position would be 307 and four deleted ones, while the right list is 307, 200, 199, 198
       // and 197.
       for (int number = 301; number <= 306; ++number) test.Deliver(number, {"Deleted"});
       test.Deliver(307);
       test.MarkSeen("Message 200");
     },
     true},
    {"Expunged", [](QuickScanOf& test) { test.Remove("Message 200"); }, false},
    {"ExpungedAndNew",
     [](QuickScanOf& test) {
       // One message out and one in leaves the message count as it was, so the count alone does
       // not give the removal away.
       test.Remove("Message 2");
       test.Deliver(301);
     },
     false},
    {"UidValidityChanged",
     [](QuickScanOf& test) {
       // A new UIDVALIDITY makes the UIDs recorded earlier meaningless, so nothing known can be
       // carried over.
       test.Rebuild();
       for (int number = 401; number <= 410; ++number) test.Deliver(number);
     },
     false},
};

TEST_P(QuickScanOf, LeavesWhatTheWalkLeaves) {
  ASSERT_TRUE(server.Fill(user, 200));
  // One read message among the five recorded ones and one far below them, so that both the list
  // and the total of unread messages depend on read flags.
  for (const char* subject : {"Message 5", "Message 198"}) MarkSeenAtServer(subject);
  // The newest message is a deleted one, so the recorded lists begin at message 200.
  ASSERT_TRUE(server.Deliver(user, Numbered(201), {"Deleted"}));
  AddAccounts();
  // Neither store holds a mailbox state yet, so both engines walk. They must agree at this point,
  // or a later difference would say nothing about the quick scan.
  CheckedBytesOut(box);
  CheckedBytesOut(walker);
  ASSERT_EQ(Differences(box, walker), "");
  // This is the state from which the next check can go on. If it were empty, box would walk too,
  // and the rows marked quick would fail on the byte counts.
  ASSERT_NE(AccountValues(box)["MailboxSync"], "") << "Dovecot announces CONDSTORE";

  // The change comes before both checks, so the two engines meet the same mailbox.
  GetParam().apply(*this);
  const std::uint64_t quickBytes = CheckedBytesOut(box);
  // Blanked right before the check that has to walk, since the preceding check has stored a state
  // of its own.
  walker.WriteString(CheckingSandbox::Account("acc"), "MailboxSync", u"");
  // The walk is the measure: a quick scan must take less than a third of its bytes, so against
  // 10000 bytes 3000 would pass and 4000 would not. Rows that need the walk must stay above that
  // third.
  const std::uint64_t walkBytes = CheckedBytesOut(walker);
  EXPECT_EQ(Differences(box, walker), "");
  EXPECT_EQ(DataFileAt(box), DataFileAt(walker));
  // A walk sends a line for each of the 200 messages; a quick scan a few.
  if (GetParam().quick) EXPECT_LT(quickBytes * 3, walkBytes) << quickBytes << " against " << walkBytes;
  else EXPECT_GT(quickBytes * 3, walkBytes) << quickBytes << " against " << walkBytes;
}

// What Dovecot does not show, a scripted server does: what the server announces decides the
// second check's exchange, and either way the stored values are those of the first.
TEST(QuickScanScripted, WhatTheServerAnnouncesDecidesTheExchange) {
  using bf::testing::ScriptStep;
  // Message 1 is unread with 10 bytes and message 2 is read with 20, which gives the one unread
  // message and the 30 bytes expected at the end. The placeholder {tag} stands for the tag of the
  // command being answered.
  const std::string fetch =
      "* 1 FETCH (UID 1 FLAGS () RFC822.SIZE 10)\r\n* 2 FETCH (UID 2 FLAGS (\\Seen) RFC822.SIZE 20)\r\n{tag} OK\r\n";
  // {16} is the length of the literal that follows: 12 for "Subject: One", 2 for its line end and
  // 2 for the empty line. A longer subject needs another number.
  const std::string headers = "* 1 FETCH (UID 1 BODY[HEADER] {16}\r\nSubject: One\r\n\r\n)\r\n"
                              "* 2 FETCH (UID 2 BODY[HEADER] {16}\r\nSubject: Two\r\n\r\n)\r\n{tag} OK\r\n";
  struct Case {
    const char* name;
    const char* capabilities;
    const char* selectCodes;
    // The commands expected in the second check. The server's script is derived from them as well,
    // so a FETCH is answered there just when it is expected.
    std::vector<std::string> secondExchange;
  };
  // In the middle row the message count, UIDVALIDITY, UIDNEXT and HIGHESTMODSEQ are the same both
  // times, so the answer to SELECT is enough. The other two rows lack the capability or the
  // mod-sequence, and the flags have to be fetched again.
  const Case cases[] = {
      {"no CONDSTORE", "IMAP4rev1", "* OK [UIDVALIDITY 7] v\r\n* OK [UIDNEXT 3] n\r\n",
       {"LOGIN", "SELECT", "FETCH", "LOGOUT"}},
      {"CONDSTORE, mailbox as it was", "IMAP4rev1 CONDSTORE",
       "* OK [UIDVALIDITY 7] v\r\n* OK [UIDNEXT 3] n\r\n* OK [HIGHESTMODSEQ 9] m\r\n", {"LOGIN", "SELECT", "LOGOUT"}},
      {"CONDSTORE, but no mod-sequences kept", "IMAP4rev1 CONDSTORE",
       "* OK [UIDVALIDITY 7] v\r\n* OK [UIDNEXT 3] n\r\n* OK [NOMODSEQ] none\r\n", {"LOGIN", "SELECT", "FETCH", "LOGOUT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string greeting = std::string("* OK [CAPABILITY ") + c.capabilities + "] scripted\r\n";
    const std::string select = std::string("* 2 EXISTS\r\n") + c.selectCodes + "{tag} OK [READ-WRITE] selected\r\n";
    // The first check needs the messages and their headers. The second has no step for headers in
    // any row, because both UIDs are known by then.
    const auto script = [&](bool first) {
      std::vector<ScriptStep> steps{{"LOGIN", "{tag} OK logged in\r\n"}, {"SELECT", select}};
      const bool walks = std::find(c.secondExchange.begin(), c.secondExchange.end(), "FETCH") != c.secondExchange.end();
      if (first || walks) steps.emplace_back("FETCH", fetch);
      if (first) steps.emplace_back("UID", headers);
      steps.emplace_back("LOGOUT", "* BYE\r\n{tag} OK bye\r\n");
      return steps;
    };
    // A new store for each row, so that the first check finds neither lists nor a mailbox state.
    CheckingSandbox box;
    const std::string account = CheckingSandbox::Account("acc");
    std::map<std::string, std::u16string> afterFirst;
    for (const bool first : {true, false}) {
      // A script covers one session, so each check gets a server of its own, whose port is then
      // written into the account.
      bf::testing::ScriptedServer server(greeting, script(first));
      if (first) box.AddAccount("acc", "IMAP4", "127.0.0.1", server.Port(), "ann", "secret", 10);
      // Another port is no other mailbox: written behind the account's back, it keeps the lists.
      else box.WriteInteger(account, "Port", server.Port());
      const auto result = box.RunFull({"INSTANTCHECK", "0"});
      EXPECT_EQ(box.ReadInteger(account, "Status"), 0) << result.errors;
      if (!first) {
        EXPECT_EQ(server.Received(), c.secondExchange);
      }
      // Kept after the first check and compared after the second: leaving out the FETCH must not
      // lose or alter a list.
      for (const char* name : {"Uid", "MD5", "MailSubject", "MailIsRead", "MailSize", "FullUidList", "UidValidity"}) {
        if (first) afterFirst[name] = box.ReadString(account, name);
        else EXPECT_EQ(box.ReadString(account, name), afterFirst[name]) << name;
      }
    }
    EXPECT_EQ(ostrel::store::SplitList(afterFirst["MailSubject"]), (Texts{u"Two", u"One", u""}));
    EXPECT_EQ(box.ReadInteger(account, "UnreadCount"), 1);
    EXPECT_EQ(box.ReadInteger(account, "TotalCount"), 2);
    EXPECT_EQ(box.ReadInteger(account, "MailboxSize"), 30);
    EXPECT_EQ(box.ReadInteger(account, "NewItemsCount"), 0);
  }
}

// Without the name function the tests would be numbered. The names also go into the mailbox user,
// as in "leaveswhatthewalkleaves-newmessages".
INSTANTIATE_TEST_SUITE_P(Changes, QuickScanOf, ::testing::ValuesIn(kMailboxChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailCheck, ConnectionFailuresRecordTheirStage) {
  struct Case {
    const char* name;
    std::string protocol, host;
    std::uint16_t port;
    // 0 is a plain connection, 1 TLS from the first byte, 2 a plain start followed by STARTTLS or
    // STLS. The false and true in the rows become 0 and 1.
    int useSsl;
    std::string password, mailbox;
    // The second number is the stage that failed: 1 for connection or settings, 2 for the login, 3
    // for opening the mailbox.
    std::u16string statusInfo;
    std::string reasonShown;  // on standard error; "" when nothing is to be said there
  };
  // In the certificate rows the host selects which certificate the server shows. What is stored
  // equals the result for a closed port, so the actual reason can be found on standard error
  // alone.
  const Case cases[] = {
      {"refused IMAP login", "IMAP4", server.Host(), server.ImapPort(), false, "wrong", "INBOX",
       u"1_2_Wrong Username or Password.", ""},
      {"refused POP3 login", "POP3", server.Host(), server.Pop3Port(), false, "wrong", "INBOX",
       u"1_2_Wrong Username or Password.", ""},
      {"unknown mailbox", "IMAP4", server.Host(), server.ImapPort(), false, kPassword, "Nowhere",
       u"1_3_Mailbox not found.", ""},
      {"closed port", "IMAP4", server.Host(), ClosedPort(), false, kPassword, "INBOX",
       u"1_1_Account settings are not valid.", ""},
      {"certificate for another host", "IMAP4", server.WrongHost(), server.ImapsPort(), true, kPassword, "INBOX",
       u"1_1_Account settings are not valid.", "address mismatch"},
      {"certificate from unknown CA", "POP3", server.UnknownCaHost(), server.Pop3sPort(), true, kPassword, "INBOX",
       u"1_1_Account settings are not valid.", "issuer certificate"},
      {"STARTTLS, certificate for another host", "IMAP4", server.WrongHost(), server.ImapPort(), 2, kPassword, "INBOX",
       u"1_1_Account settings are not valid.", "address mismatch"},
      {"STARTTLS, certificate from unknown CA", "IMAP4", server.UnknownCaHost(), server.ImapPort(), 2, kPassword,
       "INBOX", u"1_1_Account settings are not valid.", "issuer certificate"},
      {"STLS, certificate for another host", "POP3", server.WrongHost(), server.Pop3Port(), 2, kPassword, "INBOX",
       u"1_1_Account settings are not valid.", "address mismatch"},
      {"STLS, certificate from unknown CA", "POP3", server.UnknownCaHost(), server.Pop3Port(), 2, kPassword, "INBOX",
       u"1_1_Account settings are not valid.", "issuer certificate"},
      {"expired certificate", "IMAP4", server.ExpiredCertificateHost(), server.ImapsPort(), true, kPassword, "INBOX",
       u"1_1_Account settings are not valid.", "certificate has expired"},
      {"STLS, expired certificate", "POP3", server.ExpiredCertificateHost(), server.Pop3Port(), 2, kPassword,
       "INBOX", u"1_1_Account settings are not valid.", "certificate has expired"},
      {"IMAP server that allows no login without encryption", "IMAP4", server.StartTlsHost(), server.ImapPort(), 0,
       kPassword, "INBOX", u"1_2_Wrong Username or Password.", ""},
      {"POP3 server that allows no login without encryption", "POP3", server.StartTlsHost(), server.Pop3Port(), 0,
       kPassword, "INBOX", u"1_2_Wrong Username or Password.", ""},
      {"unknown protocol", "SMTP", server.Host(), server.ImapPort(), false, kPassword, "INBOX",
       u"1_1_Account settings are not valid.", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the store, so that the new account has Identifier 0 again and no status of the
    // previous row can pass for this one's.
    box.Run({"CLEARALL"});
    box.AddAccount("acc", c.protocol, c.host, c.port, user, c.password, 10, c.useSsl, c.mailbox);
    const std::string errors = Check();
    EXPECT_EQ(Number("Status"), 3);
    EXPECT_EQ(StatusInfo(), c.statusInfo);
    if (c.reasonShown.empty()) {
      EXPECT_EQ(errors.find("certificate"), std::string::npos) << errors;
    } else {
      EXPECT_NE(errors.find("certificate of " + c.host), std::string::npos) << errors;
      EXPECT_NE(errors.find(c.reasonShown), std::string::npos) << errors;
    }
  }
  // Not one login reached the server over a connection that was not verified: each of them
  // ended before authentication.
  for (const std::string& host : {server.WrongHost(), server.UnknownCaHost(), server.ExpiredCertificateHost()}) {
    // In Dovecot's log lip is the local address, and it tells these servers apart. The comma
    // closes it, so that a longer address with the same beginning does not match.
    for (const std::string& line : ServerLogLines("lip=" + host + ",")) {
      EXPECT_NE(line.find("no auth attempts"), std::string::npos) << line;
    }
  }
}

TEST_F(MailCheck, StartTlsCheckRecordsWhatImplicitTlsRecords) {
  // Two read and two unread messages, so that UnreadCount and TotalCount differ.
  Deliver(1, 2, {"Seen"});
  Deliver(3, 4);
  struct Way {
    const char* name;
    std::string host;
    std::uint16_t imapPort, pop3Port;
    int useSsl;
  };
  const Way implicitTls{"TLS from the first byte", server.Host(), server.ImapsPort(), server.Pop3sPort(), 1};
  // STARTTLS begins on the plain ports. As this host allows no login before encryption, a
  // successful check shows that the connection was encrypted first.
  const Way startTls{"STARTTLS on a server that allows no plain login", server.StartTlsHost(), server.ImapPort(),
                     server.Pop3Port(), 2};
  for (const std::string protocol : {"IMAP4", "POP3"}) {
    SCOPED_TRACE(protocol);
    // Index 0 is for implicit TLS, index 1 for STARTTLS.
    std::map<std::string, Texts> recorded[2];
    std::int32_t counts[2][3] = {};
    for (int i = 0; i < 2; ++i) {
      const Way& way = i == 0 ? implicitTls : startTls;
      SCOPED_TRACE(way.name);
      // Without this the second way would find the messages already known, and its NewItemsCount
      // would be 0 instead of 4.
      box.Run({"CLEARALL"});
      box.AddAccount("acc", protocol, way.host, protocol == "IMAP4" ? way.imapPort : way.pop3Port, user, kPassword,
                     10, way.useSsl);
      Check();
      ExpectChecked();
      for (const char* list : {"Uid", "MD5", "MailSubject", "MailSenders", "MailDate", "MailIsRead", "FullUidList"})
        recorded[i][list] = List(list);
      counts[i][0] = Number("TotalCount");
      counts[i][1] = Number("UnreadCount");
      counts[i][2] = Number("NewItemsCount");
    }
    EXPECT_EQ(recorded[1], recorded[0]);
    // Two empty lists would be equal as well; four subjects and the end text rule that out.
    EXPECT_EQ(recorded[1]["MailSubject"].size(), 5u);
    // Copied into vectors because comparing the arrays themselves would compare their addresses.
    EXPECT_EQ(std::vector<std::int32_t>(counts[1], counts[1] + 3), std::vector<std::int32_t>(counts[0], counts[0] + 3));
    EXPECT_EQ(counts[1][0], 4);
  }
}

// Scripted servers: what the engine sends when STARTTLS is missing or refused, and when a
// plain server allows no login. The password never goes out.
TEST_F(MailCheck, NoPasswordWithoutTheEncryptionTheServerOrAccountAsksFor) {
  using bf::testing::ScriptedServer;
  struct Case {
    const char* name;
    const char* protocol;
    int useSsl;
    std::string greeting;
    std::vector<bf::testing::ScriptStep> steps;
    // The commands the engine is expected to send. The whole sequence is compared, so a LOGIN or
    // USER that went out without encryption would fail the row.
    std::vector<std::string> received;
    std::u16string statusInfo;
    bool tellsAboutEncryption;
  };
  // With useSsl 2 the engine gives up before any login if encryption is not offered or is refused,
  // and stores a settings error. With 0 it is LOGINDISABLED that stops the login; the engine then
  // sends LOGOUT and stores the same text as for a wrong password.
  const Case cases[] = {
      {"IMAP greeting without STARTTLS", "IMAP4", 2, "* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN] hi\r\n", {}, {},
       u"1_1_Account settings are not valid.", false},
      {"IMAP capabilities without STARTTLS", "IMAP4", 2, "* OK hi\r\n",
       {{"CAPABILITY", "* CAPABILITY IMAP4rev1 AUTH=PLAIN\r\n{tag} OK done\r\n"}}, {"CAPABILITY"},
       u"1_1_Account settings are not valid.", false},
      {"IMAP STARTTLS refused", "IMAP4", 2, "* OK [CAPABILITY IMAP4rev1 STARTTLS] hi\r\n",
       {{"STARTTLS", "{tag} NO not today\r\n"}}, {"STARTTLS"}, u"1_1_Account settings are not valid.", false},
      {"IMAP LOGINDISABLED on a plain connection", "IMAP4", 0,
       "* OK [CAPABILITY IMAP4rev1 STARTTLS LOGINDISABLED] hi\r\n", {{"LOGOUT", "* BYE\r\n{tag} OK bye\r\n"}},
       {"LOGOUT"}, u"1_2_Wrong Username or Password.", true},
      {"IMAP LOGINDISABLED told only when asked", "IMAP4", 0, "* OK hi\r\n",
       {{"CAPABILITY", "* CAPABILITY IMAP4rev1 STARTTLS LOGINDISABLED\r\n{tag} OK done\r\n"},
        {"LOGOUT", "* BYE\r\n{tag} OK bye\r\n"}},
       {"CAPABILITY", "LOGOUT"}, u"1_2_Wrong Username or Password.", true},
      {"POP3 CAPA without STLS", "POP3", 2, "+OK hi\r\n", {{"CAPA", "+OK\r\nUSER\r\n.\r\n"}}, {"CAPA"},
       u"1_1_Account settings are not valid.", false},
      {"POP3 STLS refused", "POP3", 2, "+OK hi\r\n",
       {{"CAPA", "+OK\r\nSTLS\r\n.\r\n"}, {"STLS", "-ERR not today\r\n"}}, {"CAPA", "STLS"},
       u"1_1_Account settings are not valid.", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built before the account is added, because the account needs its port.
    ScriptedServer scripted(c.greeting, c.steps);
    box.Run({"CLEARALL"});
    box.AddAccount("acc", c.protocol, "127.0.0.1", scripted.Port(), user, kPassword, 10, c.useSsl);
    const auto result = box.RunFull({"INSTANTCHECK", "0"}, {{"TZ", "UTC"}});
    EXPECT_EQ(scripted.Received(), c.received);
    EXPECT_EQ(StatusInfo(), c.statusInfo);
    EXPECT_EQ(result.errors.find(kPassword), std::string::npos);
    EXPECT_EQ(result.errors.find("requires an encrypted connection") != std::string::npos, c.tellsAboutEncryption)
        << result.errors;
  }
}

// A refused login is stored as a wrong password whatever the cause; standard error carries the
// server's own reason and, for an account without TLS on a server that offers it, the advice
// to use it.
TEST_F(MailCheck, RefusedLoginTellsTheServersReason) {
  using bf::testing::ScriptedServer;
  struct Case {
    const char* name;
    const char* protocol;
    std::string host;                            // the test server; empty: a scripted server
    std::uint16_t port;
    std::string password;
    std::string greeting;                        // of the scripted server
    std::vector<bf::testing::ScriptStep> steps;
    std::vector<std::string> reasonShown;        // each on standard error
    bool advisesTls;
  };
  // The advice to use TLS is expected wherever the server offers it, even after a wrong password.
  // In the scripted POP3 rows CAPA follows the refused USER: the engine asks only then what the
  // server offers.
  const Case cases[] = {
      {"POP3 server refusing plaintext, offering STLS", "POP3", server.StartTlsHost(), server.Pop3Port(), kPassword,
       "", {}, {"refused the user name", "Plaintext authentication disallowed"}, true},
      {"POP3 wrong password, STLS offered", "POP3", server.Host(), server.Pop3Port(), "wrong", "", {},
       {"refused the login", "Authentication failed"}, true},
      {"IMAP wrong password, STARTTLS offered", "IMAP4", server.Host(), server.ImapPort(), "wrong", "", {},
       {"refused the login", "AUTHENTICATIONFAILED"}, true},
      {"POP3 server refusing plaintext, offering no TLS", "POP3", "", 0, kPassword, "+OK hi\r\n",
       {{"USER", "-ERR [AUTH] cleartext logins are off\r\n"}, {"CAPA", "+OK\r\nUSER\r\n.\r\n"},
        {"QUIT", "+OK bye\r\n"}},
       {"cleartext logins are off"}, false},
      {"IMAP server asking for privacy without LOGINDISABLED", "IMAP4", "", 0, kPassword,
       "* OK [CAPABILITY IMAP4rev1 STARTTLS] hi\r\n",
       {{"LOGIN", "{tag} NO [PRIVACYREQUIRED] encrypt first\r\n"}, {"LOGOUT", "* BYE\r\n{tag} OK bye\r\n"}},
       {"[PRIVACYREQUIRED] encrypt first"}, true},
      {"reason with a terminal escape", "POP3", "", 0, kPassword, "+OK hi\r\n",
       {{"USER", "-ERR \x1b[2Jno\x07 way\r\n"}, {"CAPA", "-ERR unknown\r\n"}, {"QUIT", "+OK bye\r\n"}},
       {"?[2Jno? way"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled just for rows without a host and destroyed with the iteration, so each such row talks
    // to a server of its own.
    std::optional<ScriptedServer> scripted;
    if (c.host.empty()) scripted.emplace(c.greeting, c.steps);
    box.Run({"CLEARALL"});
    box.AddAccount("acc", c.protocol, scripted ? "127.0.0.1" : c.host, scripted ? scripted->Port() : c.port, user,
                   c.password, 10, 0);
    const std::string errors = Check();
    EXPECT_EQ(StatusInfo(), u"1_2_Wrong Username or Password.");
    EXPECT_NE(errors.find("The login failed: "), std::string::npos) << errors;
    for (const std::string& reason : c.reasonShown) EXPECT_NE(errors.find(reason), std::string::npos) << errors;
    EXPECT_EQ(errors.find("should use TLS") != std::string::npos, c.advisesTls) << errors;
    // Control characters in the server's reply are shown as question marks: with escape and bell
    // replaced, the last row reads "?[2Jno? way".
    EXPECT_EQ(errors.find('\x1b'), std::string::npos);
    EXPECT_EQ(errors.find(kPassword), std::string::npos);
    if (scripted) {
      // The expected commands are read off the script itself, so each step must have been used, in
      // order, and nothing else sent.
      std::vector<std::string> expected;
      for (const auto& step : c.steps) expected.push_back(step.expect);
      EXPECT_EQ(scripted->Received(), expected);
    }
  }
}

TEST_F(MailCheck, TlsChecksSucceedWithTrustedCertificate) {
  Deliver(1, 2);
  // Both ports speak TLS from the first byte, hence the true (1) for the account. Check passes the
  // CA file against which the certificate is verified.
  for (const auto& [protocol, port] : {std::pair{"IMAP4", server.ImapsPort()}, std::pair{"POP3", server.Pop3sPort()}}) {
    SCOPED_TRACE(protocol);
    box.Run({"CLEARALL"});
    box.AddAccount("acc", protocol, server.Host(), port, user, kPassword, 10, true);
    Check();
    ExpectChecked();
    EXPECT_EQ(Number("TotalCount"), 2);
  }
}

// An empty key left behind by a read has no Identifier and so reads as 0; listed after the real
// account 0 it must not take that account's place.
TEST_F(MailCheck, LeftoverEmptyKeyDoesNotTakeOverIdentifierZero) {
  struct Case {
    const char* name;
    bool zedAccount;  // "zed" is first made an account (Identifier 1)
    std::vector<std::vector<std::string>> leaveKey;  // commands that leave the empty key "zed"
  };
  // In the first row, looking up an unknown name creates the key. In the second, the Identifier of
  // zed is still queued when zed is removed, and working off the queue leaves the key behind.
  const Case cases[] = {
      {"GETID of a name without account", false, {{"GETID", "zed"}}},
      {"queued account removed before its turn", true, {{"ADDQUEUE", "1"}, {"REMOVESERVER", "zed"}, {"QUEUE"}}},
  };
  Deliver(1, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    box.Run({"CLEARALL"});
    // Added first, so that acc has Identifier 0 and zed, where it is made an account, gets 1.
    Imap();
    if (c.zedAccount) box.AddAccount("zed");
    for (const auto& command : c.leaveKey) box.Run(command);
    // Confirms the situation under test: zed is listed after acc, yet has no Address. If the
    // commands stopped leaving the key behind, the checks below would show nothing.
    ASSERT_EQ(box.Run({"LISTSERVERS"}), "acc\tzed");
    ASSERT_FALSE(box.ValueExists(CheckingSandbox::Account("zed"), "Address"));

    Check();  // INSTANTCHECK 0
    ExpectChecked();
    EXPECT_EQ(Number("NewItemsCount"), 1);
    box.Run({"GETMAILBOXDATA", "0"});
    // Backspace, TAB, three letters and TAB make the six bytes; the record is that of acc.
    EXPECT_EQ(box.DataFile().substr(0, 6), "\b\tacc\t");
    EXPECT_NE(box.DataFile().find("\tMessage 1\t"), std::string::npos);
    box.Run({"RESETNEWITEMCOUNT", "0"});
    EXPECT_EQ(Number("NewItemsCount"), 0);
    EXPECT_FALSE(box.ValueExists(CheckingSandbox::Account("zed"), "NewItemsCount"));
    // Identifiers go on from the accounts alone.
    box.Run({"ADDSERVER", "next"});
    // The leftover key uses up no number, so after acc's 0 the next one is 1.
    EXPECT_EQ(box.Identifier("next"), "1");
  }
}

// Header fields holding the list separator, TABs or line breaks: every list keeps one item per
// message, and the data file keeps one line of 16 + 16 x N fields.
class HostileHeaders : public MailCheck, public ::testing::WithParamInterface<std::string> {};

TEST_P(HostileHeaders, KeepListsInStepAndTheDataFileInShape) {
  // Listed newest first, message i is in slot 5 - i: the raw control character ends up in slot 5
  // and Message 4 in slot 0.
  const std::string messages[] = {
      // A raw control character in an unquoted name: the address is still the sender.
      "From: Mal\x1bory <mal@x.example>\nSubject: raw\nMessage-ID: <hm@example.org>\n\nx\n",
      // A backspace before a field's TAB would read as the start of another account's record;
  // no control character is display text.
      "From: =?UTF-8?Q?ends=08?= <b@example.org>\nCc: =?UTF-8?Q?nul=00bell=07bs=08?= <c@example.org>\n"
      "Subject: =?UTF-8?Q?x=08?=\nMessage-ID: <h0@example.org>\n\nx\n",
      "From: Filler <filler@example.org>\nSubject: evil \tbf%%_:\t inside\nMessage-ID: <h1@example.org>\n\nx\n",
      "From: Filler <filler@example.org>\nSubject: folded\n\tcontinued\nMessage-ID: <h2@example.org>\n\nx\n",
      "From: =?UTF-8?Q?tab=09name?= <t@example.org>\nTo: =?UTF-8?Q?line=0Abreak?= <l@example.org>\n"
      "Subject: =?UTF-8?Q?cr=0D=0Alf?=\nMessage-ID: <h3@example.org>\n\nx\n",
      Numbered(4),
  };
  for (const auto& message : messages) ASSERT_TRUE(server.Deliver(user, message));
  box.AddAccount("acc", GetParam(), server.Host(), GetParam() == "IMAP4" ? server.ImapPort() : server.Pop3Port(),
                 user, kPassword, 10);
  Check();
  ExpectChecked();

  // Six messages and the end text, so 7.
  const std::size_t slots = std::size(messages) + 1;
  for (const char* list : {"Uid", "MD5", "MailSubject", "MailSenders", "MailReceivers", "MailDate"})
    EXPECT_EQ(List(list).size(), slots) << list;
  const Texts subjects = List("MailSubject");
  ASSERT_EQ(subjects.size(), slots);
  EXPECT_EQ(subjects[0], u"Message 4");  // the newest keeps its place beside its digest
  // Each TAB has become a space, so the text no longer splits the list, and the spaces that stood
  // beside the TABs now appear doubled.
  EXPECT_EQ(subjects[3], u"evil  bf%%_:  inside");
  for (const char* list : {"MailSubject", "MailSenders", "MailReceivers", "MailCC"}) {
    // Units below the space are control characters, TAB and line breaks among them. None may be
    // left in an item.
    for (const auto& item : List(list)) {
      EXPECT_EQ(std::find_if(item.begin(), item.end(), [](char16_t unit) { return unit < u' '; }), item.end())
          << list;
    }
  }
  // The encoded backspace has become a space, which stays at the end of the subject.
  EXPECT_EQ(subjects[4], u"x ");
  EXPECT_EQ(List("MailSenders")[1], u"tab name (t@example.org)");
  EXPECT_EQ(List("MailSenders")[5], u"Mal ory (mal@x.example)");

  // With 7 slots the file must hold 1 + 16 + 16 x 7 = 129 TABs. A TAB left inside a field would
  // raise that number and shift the fields after it.
  auto expectOneLineOfFields = [&] {
    box.Run({"GETMAILBOXDATA", "0"});
    const std::string file = box.DataFile();
    // On a shorter file size() - 2 would wrap around.
    ASSERT_GE(file.size(), 2u);
    // The first line break in the file must be the CR of the closing CR LF.
    EXPECT_EQ(file.find_first_of("\r\n"), file.size() - 2) << "one line";
    // The opening TAB after the backspace, then every field followed by its TAB.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\t'), static_cast<long>(1 + 16 + 16 * slots));
    // The search starts at 1 to pass over the record's own opening backspace and TAB.
    EXPECT_EQ(file.find("\b\t", 1), std::string::npos) << "one record";
  };
  expectOneLineOfFields();
  // Lists stored by an older engine may hold a raw TAB or line break: the file stays in shape.
  box.WriteString(CheckingSandbox::Account("acc"), "MailSubject",
                  ostrel::store::JoinList({u"a\tb", u"c\r\nd", u"e", u"f", u"g\b"}));
  // The stored list now has five subjects for six messages, and the number of fields must still
  // come to 129.
  expectOneLineOfFields();
}

INSTANTIATE_TEST_SUITE_P(BothProtocols, HostileHeaders, ::testing::Values("IMAP4", "POP3"));

TEST_F(MailCheck, QueuedSuccessAfterFailuresClearsTheErrors) {
  Deliver(1, 1);
  box.AddAccount("acc", "IMAP4", server.Host(), server.ImapPort(), user, "wrong", 10);
  // Two failed logins in a row leave the error state that the queued check has to clear.
  Check();
  Check();
  EXPECT_EQ(Number("PermanentError"), 1);
  // Written directly, so that just the password changes and the recorded errors are still there
  // when the queue runs.
  box.WriteString(CheckingSandbox::Account("acc"), "Password", bf::text::U16(kPassword));
  box.Run({"ADDQUEUE", "0"});
  // This check runs through the queue and not through INSTANTCHECK; its entry must be gone
  // afterwards.
  box.RunFull({"QUEUE"}, {{"TZ", "UTC"}});
  ExpectChecked();
  EXPECT_EQ(Number("ErrorCount"), 0);
  EXPECT_EQ(Number("PermanentError"), 0);
  EXPECT_TRUE(box.Queue().empty());
  EXPECT_EQ(Number("TotalCount"), 1);
}

}  // namespace

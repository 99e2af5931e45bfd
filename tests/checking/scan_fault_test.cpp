// Faults a real server does not make, played by a scripted one: the check must end in the
// recorded error and leave the stored lists as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/store/scramble.h"
#include "tests/checking/checking_sandbox.h"
#include "tests/checking/scripted_server.h"
#include "tests/support/store_answers.h"

namespace {

using bf::testing::CheckingSandbox;
using bf::testing::ScriptedServer;
using bf::testing::ScriptStep;

// The leading "* " makes ScriptedServer treat the session as IMAP and cut the tag off each command
// before it compares the word.
constexpr const char* kImapGreeting = "* OK scripted\r\n";
// The greeting names no capabilities, so the engine asks for them before its plain login.
const std::string kLoginAndSelect[] = {"* CAPABILITY IMAP4rev1\r\n{tag} OK\r\n", "{tag} OK logged in\r\n",
                                       "* 2 EXISTS\r\n{tag} OK [READ-WRITE] selected\r\n"};

// Puts the three steps that come first in every IMAP session here before the test's own, so a test
// scripts only what follows SELECT. The SELECT reply announces two messages, and the FETCH replies
// in the tests are to be read against that number.
std::vector<ScriptStep> ImapScript(std::vector<ScriptStep> afterSelect) {
  std::vector<ScriptStep> steps{
      {"CAPABILITY", kLoginAndSelect[0]}, {"LOGIN", kLoginAndSelect[1]}, {"SELECT", kLoginAndSelect[2]}};
  steps.insert(steps.end(), afterSelect.begin(), afterSelect.end());
  return steps;
}

class ScanFault : public ::testing::Test {
 protected:
  void Prepare(const std::string& protocol, std::uint16_t port) {
    box.AddAccount("acc", protocol, "127.0.0.1", port, "ann", "secret");
    for (const char* list : {"Uid", "MD5", "FullUidList", "MailSubject"})
      box.WriteString(CheckingSandbox::Account("acc"), list, ostrel::store::JoinList({u"kept"}));
  }
  // The stored error is the fixed text; standard error says what went wrong.
  void ExpectRetrievalErrorAndListsKept(const bf::testing::EngineResult& result, const std::string& reason) {
    EXPECT_NE(result.errors.find("The mailbox scan failed: "), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find(reason), std::string::npos) << result.errors;
    EXPECT_EQ(box.ReadInteger(CheckingSandbox::Account("acc"), "Status"), 3);
    EXPECT_EQ(box.ReadString(CheckingSandbox::Account("acc"), "StatusInfo"), u"1_4_Mail retrieval error.");
    for (const char* list : {"Uid", "MD5", "FullUidList", "MailSubject"})
      EXPECT_EQ(box.ReadString(CheckingSandbox::Account("acc"), list), ostrel::store::JoinList({u"kept"})) << list;
    EXPECT_FALSE(box.ValueExists(CheckingSandbox::Account("acc"), "LastUpdate"));
  }
  CheckingSandbox box;
};

TEST_F(ScanFault, ImapConnectionCutMidFetch) {
  ScriptedServer server(kImapGreeting, ImapScript({{"FETCH", "* 1 FETCH (UID 7 FLAGS (", true}}));
  Prepare("IMAP4", server.Port());
  const auto result = box.RunFull({"INSTANTCHECK", "0"});
  EXPECT_EQ(server.Received(), (std::vector<std::string>{"CAPABILITY", "LOGIN", "SELECT", "FETCH"}));
  ExpectRetrievalErrorAndListsKept(result, "closed the connection");
}

TEST_F(ScanFault, ImapFetchWithoutUidsFailsTheScan) {
  ScriptedServer server(kImapGreeting,
                        ImapScript({{"FETCH", "* 1 FETCH (FLAGS () RFC822.SIZE 5)\r\n{tag} OK done\r\n"},
                                    {"LOGOUT", "* BYE\r\n{tag} OK bye\r\n"}}));
  Prepare("IMAP4", server.Port());
  const auto result = box.RunFull({"INSTANTCHECK", "0"});
  ExpectRetrievalErrorAndListsKept(result, "the IMAP server sent no UID for message 1 of the 2 it announced");
}

TEST_F(ScanFault, ImapGarbageInsteadOfFetchData) {
  ScriptedServer server(kImapGreeting, ImapScript({{"FETCH", "\x01\x7f garbage (((\r\n"}, {"LOGOUT", "{tag} OK\r\n"}}));
  Prepare("IMAP4", server.Port());
  // An engine still waiting for the rest would be killed, leaving the account "being checked".
  const auto result = box.RunFull({"INSTANTCHECK", "0"}, {}, 20);
  ExpectRetrievalErrorAndListsKept(result, "broke the protocol");
  EXPECT_EQ(result.errors.find('\x01'), std::string::npos) << "a server's bytes reach the terminal as they came";
}

TEST_F(ScanFault, Pop3ConnectionCutMidListing) {
  ScriptedServer server("+OK scripted\r\n", {{"USER", "+OK\r\n"},
                                             {"PASS", "+OK\r\n"},
                                             {"CAPA", "+OK\r\nPIPELINING\r\n.\r\n"},
                                             {"STAT", "+OK 2 30\r\n"},
                                             {"LIST", "+OK\r\n1 10\r\n", true}});
  Prepare("POP3", server.Port());
  const auto result = box.RunFull({"INSTANTCHECK", "0"});
  ExpectRetrievalErrorAndListsKept(result, "closed the connection");
}

// With no steps the server sends the greeting and closes without reading anything. The failure
// comes before any login, so the expected text is the 1_1 one for settings and not the 1_4 one for
// retrieval.
TEST_F(ScanFault, GarbageGreetingIsNoConnection) {
  ScriptedServer server("\x01\x02 not a mail server\r\n", {});
  Prepare("IMAP4", server.Port());
  box.Run({"INSTANTCHECK", "0"});
  EXPECT_EQ(box.ReadString(CheckingSandbox::Account("acc"), "StatusInfo"), u"1_1_Account settings are not valid.");
}

// A server that greets with PREAUTH has logged the connection in: the check goes straight to
// the mailbox, and the password never goes out.
TEST_F(ScanFault, PreauthGreetingIsCheckedWithoutALogin) {
  ScriptedServer server("* PREAUTH [CAPABILITY IMAP4rev1] welcome back\r\n",
                        {{"SELECT", "* 0 EXISTS\r\n{tag} OK [READ-WRITE] selected\r\n"},
                         {"LOGOUT", "* BYE\r\n{tag} OK bye\r\n"}});
  box.AddAccount("acc", "IMAP4", "127.0.0.1", server.Port(), "ann", "secret");
  const auto result = box.RunFull({"INSTANTCHECK", "0"});
  EXPECT_EQ(server.Received(), (std::vector<std::string>{"SELECT", "LOGOUT"}));
  EXPECT_EQ(box.ReadInteger(CheckingSandbox::Account("acc"), "Status"), 0) << result.errors;
  EXPECT_EQ(box.ReadInteger(CheckingSandbox::Account("acc"), "TotalCount"), 0);
}

TEST_F(ScanFault, AccountRemovedDuringCheckGetsNothingWritten) {
  const auto remove = [this] { box.Run({"REMOVESERVER", "acc"}); };
  ScriptedServer server(
      kImapGreeting,
      ImapScript({{"FETCH",
                   "* 1 FETCH (UID 5 FLAGS (\\Seen) RFC822.SIZE 10)\r\n* 2 FETCH (UID 6 FLAGS () RFC822.SIZE 20)\r\n"
                   "{tag} OK done\r\n",
                   false, remove},
                  {"UID", "* 2 FETCH (UID 6 BODY[HEADER] {15}\r\nSubject: hi\r\n\r\n)\r\n"
                          "* 1 FETCH (UID 5 BODY[HEADER] {15}\r\nSubject: yo\r\n\r\n)\r\n{tag} OK done\r\n"},
                  {"LOGOUT", "* BYE\r\n{tag} OK bye\r\n"}}));
  Prepare("IMAP4", server.Port());
  box.Run({"INSTANTCHECK", "0"});
  EXPECT_EQ(server.Received(), (std::vector<std::string>{"CAPABILITY", "LOGIN", "SELECT", "FETCH", "UID", "LOGOUT"}));
  EXPECT_FALSE(bf::testing::Present(box.Store().KeyExists({u"Software", u"Brindlefold", u"Ostrel", u"ServerList", u"acc"})));
}

}  // namespace

// The results are stored while the server answers the goodbye, not after: a server slow to say
// goodbye (or one far away) does not hold the check up. Before it answers LOGOUT or QUIT, the
// script waits for the results to appear in the store.
TEST(ScanGoodbye, ResultsAreStoredWhileTheServerSaysGoodbye) {
  CheckingSandbox box;
  std::vector<std::string> seenAtGoodbye;
  const auto waitForResults = [&](const std::string& name) {
    return [&box, &seenAtGoodbye, name] {
      const std::string account = CheckingSandbox::Account(name);
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);  // well short of the engine's goodbye wait
      while (!box.ValueExists(account, "LastUpdate") && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      seenAtGoodbye.push_back(name + " " + std::to_string(box.ReadInteger(account, "TotalCount")) + " status " +
                              std::to_string(box.ReadInteger(account, "Status")));
    };
  };
  ScriptedServer imap(kImapGreeting,
                      ImapScript({{"FETCH", "* 1 FETCH (UID 5 FLAGS (\\Seen) RFC822.SIZE 10)\r\n"
                                            "* 2 FETCH (UID 6 FLAGS () RFC822.SIZE 20)\r\n{tag} OK done\r\n"},
                                  {"UID", "* 2 FETCH (UID 6 BODY[HEADER] {15}\r\nSubject: hi\r\n\r\n)\r\n"
                                          "* 1 FETCH (UID 5 BODY[HEADER] {15}\r\nSubject: yo\r\n\r\n)\r\n"
                                          "{tag} OK done\r\n"},
                                  {"LOGOUT", "* BYE\r\n{tag} OK bye\r\n", false, waitForResults("imap")}}));
  ScriptedServer pop3("+OK scripted\r\n", {{"USER", "+OK\r\n"},
                                             {"PASS", "+OK\r\n"},
                                             {"CAPA", "+OK\r\nPIPELINING\r\n.\r\n"},
                                             {"STAT", "+OK 1 12\r\n"},
                                             {"LIST", "+OK\r\n1 12\r\n.\r\n"},
                                             {"UIDL", "+OK\r\n1 one\r\n.\r\n"},
                                             {"TOP", "+OK\r\nSubject: hi\r\n\r\n.\r\n"},
                                             {"QUIT", "+OK bye\r\n", false, waitForResults("pop")}});
  box.AddAccount("imap", "IMAP4", "127.0.0.1", imap.Port(), "ann", "secret");
  box.AddAccount("pop", "POP3", "127.0.0.1", pop3.Port(), "ann", "secret");
  box.Run({"INSTANTCHECK", "0"});
  box.Run({"INSTANTCHECK", "1"});
  EXPECT_EQ(imap.Received().back(), "LOGOUT");
  EXPECT_EQ(pop3.Received().back(), "QUIT");
  EXPECT_EQ(seenAtGoodbye, (std::vector<std::string>{"imap 2 status 0", "pop 1 status 0"}));
  EXPECT_EQ(box.ReadString(CheckingSandbox::Account("pop"), "MailSubject"), ostrel::store::JoinList({u"hi"}));
}

// The listings and new headers of a POP3 mailbox come in few round trips from a server that
// pipelines; one that does not (its CAPA lists no PIPELINING) is asked command by command, with
// the same outcome.
TEST(ScanOfPop3Headers, ServerWithoutPipeliningIsAskedOneByOne) {
  ScriptedServer server("+OK scripted\r\n", {{"USER", "+OK\r\n"},
                                              {"PASS", "+OK\r\n"},
                                              {"CAPA", "+OK\r\nUIDL\r\nTOP\r\n.\r\n"},
                                              {"STAT", "+OK 2 24\r\n"},
                                              {"LIST", "+OK\r\n1 12\r\n2 12\r\n.\r\n"},
                                              {"UIDL", "+OK\r\n1 one\r\n2 two\r\n.\r\n"},
                                              {"TOP", "+OK\r\nSubject: second\r\n\r\n.\r\n"},
                                              {"TOP", "+OK\r\nSubject: first\r\n\r\n.\r\n"},
                                              {"QUIT", "+OK bye\r\n"}});
  CheckingSandbox box;
  box.AddAccount("acc", "POP3", "127.0.0.1", server.Port(), "ann", "secret");
  box.Run({"INSTANTCHECK", "0"});
  EXPECT_EQ(server.Received(),
            (std::vector<std::string>{"USER", "PASS", "CAPA", "STAT", "LIST", "UIDL", "TOP", "TOP", "QUIT"}));
  const std::string account = CheckingSandbox::Account("acc");
  EXPECT_EQ(box.ReadInteger(account, "Status"), 0);
  EXPECT_EQ(box.ReadString(account, "MailSubject"), ostrel::store::JoinList({u"second", u"first"}));
}

// Servers may answer in any order and split one message's data over several responses; the
// scan puts them together by message number, and takes nothing from unasked numbers.
TEST(ScanOfOddFetchAnswers, SplitAndReorderedDataIsPutTogether) {
  // Message 2 arrives in three pieces: its UID 6, then \Deleted, then size 20. Message 1 comes
  // whole in between, with UID 5, \Seen and size 10. Number 7 lies beyond the two messages that
  // SELECT announced, so its UID 99 must appear nowhere.
  ScriptedServer server(
      kImapGreeting,
      ImapScript({{"FETCH",
                   "* 2 FETCH (UID 6)\r\n* 1 FETCH (UID 5 FLAGS (\\Seen) RFC822.SIZE 10)\r\n"
                   "* 7 FETCH (UID 99 FLAGS ())\r\n* 2 FETCH (FLAGS (\\Deleted))\r\n* 2 FETCH (RFC822.SIZE 20)\r\n"
                   "{tag} OK done\r\n"},
                  {"UID", "* 1 FETCH (UID 5 BODY[HEADER] {15}\r\nSubject: yo\r\n\r\n)\r\n{tag} OK done\r\n"},
                  {"LOGOUT", "* BYE\r\n{tag} OK bye\r\n"}}));
  CheckingSandbox box;
  box.AddAccount("acc", "IMAP4", "127.0.0.1", server.Port(), "ann", "secret");
  box.Run({"INSTANTCHECK", "0"});
  const std::string account = CheckingSandbox::Account("acc");
  EXPECT_EQ(box.ReadInteger(account, "Status"), 0);
  // The message marked \Deleted still counts here; taking in the stray number 7 would make it 3.
  EXPECT_EQ(box.ReadInteger(account, "TotalCount"), 2);
  EXPECT_EQ(box.ReadInteger(account, "UnreadCount"), 0);  // one read, one on its way out
  // 10 from message 1 plus 20 from the last piece of message 2.
  EXPECT_EQ(box.ReadInteger(account, "MailboxSize"), 30);
  // The full list keeps the deleted message and has the higher message number first, whatever
  // order the responses came in.
  EXPECT_EQ(box.ReadString(account, "FullUidList"), ostrel::store::JoinList({u"6", u"5"}));
  // UID 6 is missing because its message is marked \Deleted. That is also why the script supplies
  // a header for UID 5 alone.
  EXPECT_EQ(box.ReadString(account, "Uid"), ostrel::store::JoinList({u"5"}));
  EXPECT_EQ(box.ReadString(account, "MailSubject"), ostrel::store::JoinList({u"yo"}));
}

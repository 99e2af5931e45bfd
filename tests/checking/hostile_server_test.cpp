// Servers that pace their bytes to keep the engine waiting, or claim and send more than any
// mailbox holds: each command ends by itself, in the error its step records, and the engine's
// memory stays small. Played by scripted servers (tests/support/mailserver/faultserver.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/store/scramble.h"
#include "platform/text/utf.h"
#include "tests/checking/checking_sandbox.h"
#include "tests/support/mailserver/mail_server_fixture.h"

namespace {

using bf::testing::CheckingSandbox;
using bf::testing::FaultServer;

// Well above what the engine needs for a check, far below what the replies below would make
// it take if it believed them. AddressSanitizer's shadow memory and quarantine make resident
// sizes meaningless, so a sanitized build checks everything else.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMemoryCeilingKb = 0;
#else
constexpr long kMemoryCeilingKb = 64 * 1024;
#endif
void ExpectSmall(long peakMemoryKb) {
  if (kMemoryCeilingKb > 0) {
    EXPECT_LT(peakMemoryKb, kMemoryCeilingKb);
  }
}
// Any engine still running by then is hung; the harness kills it (exit code -1). A sanitized
// engine works several times slower (two million folder lines take it some 20 s of CPU alone),
// so on a loaded machine it is given longer before it counts as hung.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kHungAfterSeconds = 160;
#else
constexpr int kHungAfterSeconds = 40;
#endif

// The greeting names no capabilities, so the engine asks for them before its plain login.
const std::vector<std::string> kImapLogin = {"send:* OK scripted\\r\\n", "recv",
                                             "send:* CAPABILITY IMAP4rev1\\r\\n{tag} OK\\r\\n", "recv",
                                             "send:{tag} OK logged in\\r\\n", "recv"};
const std::vector<std::string> kPop3Login = {"send:+OK scripted\\r\\n", "recv", "send:+OK\\r\\n", "recv",
                                             "send:+OK in\\r\\n"};

std::vector<std::string> Then(std::vector<std::string> start, const std::vector<std::string>& more) {
  start.insert(start.end(), more.begin(), more.end());
  return start;
}

const std::string kSelected = "send:* 2 EXISTS\\r\\n{tag} OK [READ-WRITE] selected\\r\\n";

class HostileServer : public ::testing::Test {
 protected:
  bf::testing::EngineResult Check(const std::string& protocol, const FaultServer& server) {
    box.AddAccount("acc", protocol, "127.0.0.1", server.Port(), "ann", "secret");
    const auto result = box.RunFull({"INSTANTCHECK", "0"}, {}, kHungAfterSeconds);
    EXPECT_EQ(result.exitCode, 0) << "the engine did not end by itself";
    return result;
  }
  std::u16string StatusInfo() { return box.ReadString(CheckingSandbox::Account("acc"), "StatusInfo"); }
  CheckingSandbox box;
};

// The whole-command time limit, shortened through its setting so that the test runs in seconds;
// every server here stays well inside the 50 s read timeout.
TEST_F(HostileServer, SlowServersMeetTheCommandsTimeLimit) {
  struct Case {
    const char* name;
    const char* protocol;
    std::vector<std::string> script;
    std::u16string statusInfo;
  };
  const Case cases[] = {
      {"greeting dripped a byte at a time", "IMAP4", {"drip:300:* OK this greeting takes its time to arrive\\r\\n"},
       u"1_1_Account settings are not valid."},
      {"an untagged line now and then, no answer", "IMAP4",
       Then(kImapLogin, {kSelected, "recv", "repeat", "send:* OK still here\\r\\n", "sleep:400"}),
       u"1_4_Mail retrieval error."},
      {"a literal dripped", "IMAP4",
       Then(kImapLogin, {kSelected, "recv", "send:* 1 FETCH (UID 1 BODY[HEADER] {400}\\r\\n", "repeat",
                         "drip:300:x"}),
       u"1_4_Mail retrieval error."},
      {"a POP3 listing line now and then", "POP3",
       Then(kPop3Login, {"recv", "send:+OK 3 30\\r\\n", "recv", "send:+OK\\r\\n", "repeat", "send:1 10\\r\\n",
                         "sleep:400"}),
       u"1_4_Mail retrieval error."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    box.Run({"CLEARALL"});
    box.WriteInteger("Settings", "MailTimeOut", 2);
    FaultServer server(c.script);
    ASSERT_TRUE(server.Running());
    const auto result = Check(c.protocol, server);
    EXPECT_EQ(box.ReadInteger(CheckingSandbox::Account("acc"), "Status"), 3);
    EXPECT_EQ(StatusInfo(), c.statusInfo);
    EXPECT_NE(result.errors.find("within the command's time limit (Settings\\MailTimeOut, 2 s)"), std::string::npos)
        << result.errors;
  }
}

// A queued check that meets the time limit gives the queue back: the account is marked failed
// and the busy mark is cleared, so the next QUEUE run goes on without waiting for it to go stale.
TEST_F(HostileServer, AQueuedCheckPastItsTimeLimitReleasesTheQueue) {
  box.WriteInteger("Settings", "MailTimeOut", 2);
  FaultServer server({"drip:300:* OK this greeting takes its time to arrive\\r\\n"});
  ASSERT_TRUE(server.Running());
  box.AddAccount("acc", "IMAP4", "127.0.0.1", server.Port(), "ann", "secret");
  box.Run({"ADDQUEUE", "0"});
  const auto result = box.RunFull({"QUEUE"}, {}, kHungAfterSeconds);
  EXPECT_EQ(result.exitCode, 0) << "the engine did not end by itself";
  EXPECT_EQ(box.ReadInteger(CheckingSandbox::Account("acc"), "Status"), 3);
  EXPECT_EQ(StatusInfo(), u"1_1_Account settings are not valid.");
  EXPECT_EQ(box.ReadInteger("Settings", "CurrentlyRetrieving"), 0);
}

// The other commands that talk to a server end at their limit too, and name it: fetching whole
// messages has its own, longer one.
TEST_F(HostileServer, CommandsPastTheirTimeLimitSaySo) {
  const std::vector<std::string> drippedGreeting = {"drip:300:* OK this greeting takes its time to arrive\\r\\n"};
  const std::vector<std::string> drippedMessage =
      Then(kImapLogin, {kSelected, "recv", "send:* 1 FETCH (UID 7 BODY[] {400}\\r\\n", "repeat", "drip:300:x"});
  const std::string digest = "0123456789ABCDEF0123456789ABCDEF";
  struct Case {
    const char* name;
    std::vector<std::string> command;
    const char* setting;
    std::vector<std::string> script;
    const char* transferValue;  // what the command leaves in Transfer
    std::u16string transferText;
  };
  const Case cases[] = {
      {"GETMAIL", {"GETMAIL", "0", digest}, "DownloadTimeOut", drippedMessage, "MessageDownload", u"99"},
      {"VIEWATTACHMENTALL", {"VIEWATTACHMENTALL", "0", digest}, "DownloadTimeOut", drippedMessage, "MessageDownload",
       u""},  // set only once the message has come
      {"TESTSERVER", {"TESTSERVER", "?acc"}, "MailTimeOut", drippedGreeting, "TestFlag", u"1"},
      {"GETIMAPFOLDERS", {"GETIMAPFOLDERS", "?acc"}, "MailTimeOut", drippedGreeting, "FolderListStatus", u"1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    box.Run({"CLEARALL"});
    box.WriteInteger("Settings", c.setting, 2);
    FaultServer server(c.script);
    ASSERT_TRUE(server.Running());
    box.AddAccount("acc", "IMAP4", "127.0.0.1", server.Port(), "ann", "secret");
    box.WriteString(CheckingSandbox::Account("acc"), "Uid", ostrel::store::JoinList({u"7"}));
    box.WriteString(CheckingSandbox::Account("acc"), "MD5", ostrel::store::JoinList({bf::text::U16(digest)}));
    const auto result = box.RunFull(c.command, {}, kHungAfterSeconds);
    EXPECT_EQ(result.exitCode, 0) << "the engine did not end by itself";
    EXPECT_EQ(box.ReadString("Transfer", c.transferValue), c.transferText);
    const std::string told = "within the command's time limit (Settings\\" + std::string(c.setting) + ", 2 s)";
    EXPECT_NE(result.errors.find(told), std::string::npos) << result.errors;
  }
}

TEST_F(HostileServer, ClaimsAndFloodsDoNotSizeTheEnginesMemory) {
  const std::string bigLiteral(100 * 1000, 'h');
  struct Case {
    const char* name;
    std::vector<std::string> script;
  };
  const Case cases[] = {
      {"a hundred million messages claimed, none sent",
       Then(kImapLogin, {"send:* 100000000 EXISTS\\r\\n{tag} OK [READ-WRITE] selected\\r\\n", "recv",
                         "send:{tag} OK done\\r\\n", "recv", "send:* BYE\\r\\n{tag} OK bye\\r\\n"})},
      {"the largest message count the protocol allows claimed, none sent",
       Then(kImapLogin, {"send:* 4294967295 EXISTS\\r\\n{tag} OK [READ-WRITE] selected\\r\\n", "recv",
                         "send:{tag} OK done\\r\\n", "recv", "send:* BYE\\r\\n{tag} OK bye\\r\\n"})},
      {"unasked FETCH literals without end",
       Then(kImapLogin, {kSelected, "recv",
                         "many:1500:* 9{n} FETCH (BODY[HEADER] {" + std::to_string(bigLiteral.size()) + "}\\r\\n" +
                             bigLiteral + ")\\r\\n",
                         "send:* 1 FETCH (UID 1 FLAGS () RFC822.SIZE 5)\\r\\n* 2 FETCH (UID 2 FLAGS () RFC822.SIZE 5)\\r\\n"
                         "{tag} OK done\\r\\n"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    box.Run({"CLEARALL"});
    FaultServer server(c.script);
    ASSERT_TRUE(server.Running());
    const auto result = Check("IMAP4", server);
    ExpectSmall(result.peakMemoryKb);
    EXPECT_EQ(StatusInfo(), u"1_4_Mail retrieval error.");
    EXPECT_EQ(result.errors.find("time limit"), std::string::npos) << result.errors;
    EXPECT_FALSE(box.ValueExists(CheckingSandbox::Account("acc"), "LastUpdate"));
  }
}

TEST_F(HostileServer, TwoMillionFoldersAreCutToTheFolderCap) {
  FaultServer server(Then(kImapLogin, {"many:2000000:* LIST () \"/\" f{n}\\r\\n", "send:{tag} OK listed\\r\\n", "recv",
                                       "send:* BYE\\r\\n{tag} OK bye\\r\\n"}));
  ASSERT_TRUE(server.Running());
  box.AddAccount("acc", "IMAP4", "127.0.0.1", server.Port(), "ann", "secret");
  const auto result = box.RunFull({"GETIMAPFOLDERS", "?acc"}, {}, kHungAfterSeconds);
  EXPECT_EQ(result.exitCode, 0);
  ExpectSmall(result.peakMemoryKb);
  const auto folders = ostrel::store::SplitList(box.ReadString("Transfer", "FolderList"));
  ASSERT_EQ(folders.size(), 10000u);
  EXPECT_EQ(folders.front(), u"f1");
  EXPECT_EQ(folders.back(), u"f10000");
}

// A STARTTLS or STLS that cannot be had ends the check before any login, recorded as a
// connection that failed; the one line on standard error says which way it failed.
TEST_F(HostileServer, StartTlsThatCannotBeHadSaysWhich) {
  const std::string imapGreeting = "send:* OK [CAPABILITY IMAP4rev1 STARTTLS] hi\\r\\n";
  const std::string pop3Capabilities = "send:+OK\\r\\nSTLS\\r\\nUSER\\r\\n.\\r\\n";
  struct Case {
    const char* name;
    const char* protocol;
    std::vector<std::string> script;
    const char* told;
  };
  const Case cases[] = {
      {"IMAP STARTTLS stripped", "IMAP4", {"send:* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN] hi\\r\\n", "recv"},
       "does not offer STARTTLS"},
      {"IMAP STARTTLS refused", "IMAP4", {imapGreeting, "recv", "send:{tag} NO not today\\r\\n", "recv"},
       "refused STARTTLS: not today"},
      {"IMAP handshake answered in plain text", "IMAP4",
       {imapGreeting, "recv", "send:{tag} OK begin\\r\\n", "sleep:300", "send:* OK this is not TLS\\r\\n", "recv"},
       "the server answered in plain text, not TLS"},
      {"IMAP data injected before the handshake", "IMAP4",
       {imapGreeting, "recv", "send:{tag} OK begin\\r\\n* CAPABILITY IMAP4rev1 AUTH=PLAIN\\r\\n", "recv"},
       "data after the STARTTLS answer, before TLS"},
      {"IMAP PREAUTH instead of STARTTLS", "IMAP4", {"send:* PREAUTH [CAPABILITY IMAP4rev1 STARTTLS] hi\\r\\n", "recv"},
       "logged in before STARTTLS (PREAUTH)"},
      {"POP3 STLS stripped", "POP3", {"send:+OK hi\\r\\n", "recv", "send:+OK\\r\\nUSER\\r\\n.\\r\\n", "recv"},
       "does not offer STLS"},
      {"POP3 STLS refused", "POP3",
       {"send:+OK hi\\r\\n", "recv", pop3Capabilities, "recv", "send:-ERR not today\\r\\n", "recv"},
       "refused STLS: not today"},
      {"POP3 handshake answered in plain text", "POP3",
       {"send:+OK hi\\r\\n", "recv", pop3Capabilities, "recv", "send:+OK begin\\r\\n", "sleep:300",
        "send:+OK this is not TLS\\r\\n", "recv"},
       "the server answered in plain text, not TLS"},
      {"POP3 data injected before the handshake", "POP3",
       {"send:+OK hi\\r\\n", "recv", pop3Capabilities, "recv", "send:+OK begin\\r\\n+OK forged\\r\\n", "recv"},
       "data after the STLS answer, before TLS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    box.Run({"CLEARALL"});
    FaultServer server(c.script);
    ASSERT_TRUE(server.Running());
    box.AddAccount("acc", c.protocol, "127.0.0.1", server.Port(), "ann", "secret", 10, 2);
    const auto result = box.RunFull({"INSTANTCHECK", "0"}, {}, kHungAfterSeconds);
    EXPECT_EQ(result.exitCode, 0) << "the engine did not end by itself";
    EXPECT_EQ(StatusInfo(), u"1_1_Account settings are not valid.");
    EXPECT_EQ(server.Received().find("secret"), std::string::npos) << server.Received();
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    EXPECT_EQ(result.errors.rfind("No connection was made: ", 0), 0u) << result.errors;
    EXPECT_NE(result.errors.find(c.told), std::string::npos) << result.errors;
  }
}

// What a step meets on the way is told beside the stored outcome the step records: a login
// that never ends is still a login that failed, a mailbox whose answer passes the receive limit
// one that could not be selected.
TEST_F(HostileServer, StepsThatMeetALimitNameIt) {
  struct Case {
    const char* name;
    std::vector<std::string> script;
    std::u16string statusInfo;
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {"LOGIN never answered",
       {"send:* OK scripted\\r\\n", "recv", "send:* CAPABILITY IMAP4rev1\\r\\n{tag} OK\\r\\n", "recv", "recv"},
       u"1_2_Wrong Username or Password.",
       {"The login failed: the command's time with", "within the command's time limit (Settings\\MailTimeOut, 2 s)"}},
      {"LOGIN answered with untagged lines only",
       {"send:* OK scripted\\r\\n", "recv", "send:* CAPABILITY IMAP4rev1\\r\\n{tag} OK\\r\\n", "recv", "repeat",
        "send:* OK still here\\r\\n", "sleep:400"},
       u"1_2_Wrong Username or Password.",
       {"The login failed: the command's time with", "within the command's time limit (Settings\\MailTimeOut, 2 s)"}},
      {"SELECT answered with more than the receive limit",
       Then(kImapLogin, {"many:21000:* OK " + std::string(4000, 's') + "\\r\\n", "send:{tag} OK selected\\r\\n", "recv"}),
       u"1_3_Mailbox not found.",
       {"The mailbox could not be selected: ", "passed the receive limit of 80 MiB"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    box.Run({"CLEARALL"});
    box.WriteInteger("Settings", "MailTimeOut", 2);
    FaultServer server(c.script);
    ASSERT_TRUE(server.Running());
    const auto result = Check("IMAP4", server);
    ExpectSmall(result.peakMemoryKb);
    EXPECT_EQ(StatusInfo(), c.statusInfo);
    for (const std::string& told : c.told) EXPECT_NE(result.errors.find(told), std::string::npos) << result.errors;
  }
}

}  // namespace

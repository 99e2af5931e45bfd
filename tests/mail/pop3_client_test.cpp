/*
 * Drives the client from NewPop3Session against two kinds of server: the shared mail server with
 * real mailboxes, and a FaultServer that plays a script of send, recv, sleep and close steps. The
 * first shows that listings, messages and deletions agree with what was delivered; the second
 * produces refusals, broken replies and silence on demand. Each test on the shared server adds a
 * user of its own, so mailboxes do not mix. A session goes through Connect, Login, commands and
 * Quit, and the tests check that State follows.
 */
#include "platform/mail/pop3_client.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/mail/mail_clients.h"
#include "tests/mail/mail_test_support.h"

namespace bf::mail {
namespace {

using namespace bf::mail::testing;
using bf::testing::FaultServer;
using bf::testing::ReadSample;

// Lines that start with a dot travel stuffed; they must come back as written.
constexpr const char* kDottedMessage =
    "From: dots@example.org\nSubject: Dots\n\n.\n..\n.leading dot\nlast line\n";

class Pop3ClientTest : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running. Without the shared server every
  // test of this fixture fails, including those that talk only to a FaultServer.
  void SetUp() override { ASSERT_TRUE(Server().Running()) << Server().Error(); }

  // The user must already exist with the password "secret". The checks are EXPECTs because ASSERT
  // returns without a value and would not compile here; after a failed login the client is still
  // returned, and the caller's own checks fail next.
  std::unique_ptr<Pop3Client> LoggedIn(const std::string& user, bool tls = false) {
    auto client = NewPop3Session();
    Status connected = client->Connect(ServerEndpoint(tls ? Server().Pop3sPort() : Server().Pop3Port(), tls));
    EXPECT_TRUE(connected.ok()) << connected.message();
    Status login = client->Login(user, Secret("secret"));
    EXPECT_TRUE(login.ok()) << login.message();
    return client;
  }
};

TEST_F(Pop3ClientTest, ListsFetchesAndDeletes) {
  ASSERT_TRUE(Server().AddUser("pop_scan", "secret"));
  const std::string messages[] = {ReadSample("plain_ascii.eml"), kDottedMessage, ReadSample("mixed_attachments.eml")};
  // The order of delivery sets the numbers: messages[i] is message i + 1 of the session, which the
  // index arithmetic below relies on.
  for (const std::string& message : messages) ASSERT_TRUE(Server().Deliver("pop_scan", message));

  auto client = LoggedIn("pop_scan");
  EXPECT_EQ(client->State(), Pop3State::kAuthenticated);
  Result<Pop3Stat> stat = client->Stat();
  ASSERT_TRUE(stat.ok()) << stat.message();
  EXPECT_EQ(stat->count, 3u);

  Result<std::vector<Pop3Listing>> listing = client->List();
  ASSERT_TRUE(listing.ok()) << listing.message();
  ASSERT_EQ(listing->size(), 3u);
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*listing)[i].number, i + 1);
    // The sample texts have bare line feeds but the server counts CRLF, so "a\nb\n" is 4 bytes
    // here and 6 in the listing.
    EXPECT_EQ((*listing)[i].size, WithCrlf(messages[i]).size());
    total += (*listing)[i].size;
  }
  // STAT's total must be the sum of the sizes that LIST gives one by one.
  EXPECT_EQ(stat->size, total);
  Result<std::uint64_t> second = client->ListOne(2);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, (*listing)[1].size);

  Result<std::vector<Pop3UniqueId>> ids = client->Uidl();
  ASSERT_TRUE(ids.ok()) << ids.message();
  ASSERT_EQ(ids->size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*ids)[i].number, i + 1);
    // line keeps the whole entry, number and id with a space between, while uid is the id alone.
    EXPECT_EQ((*ids)[i].line, std::to_string(i + 1) + " " + (*ids)[i].uid);
  }
  Result<Pop3UniqueId> one = client->UidlOne(2);
  ASSERT_TRUE(one.ok());
  EXPECT_EQ(one->line, (*ids)[1].line);

  Result<std::string> header = client->Top(1);
  ASSERT_TRUE(header.ok()) << header.message();

  // Several headers at once (Dovecot lists PIPELINING: one round trip) are each TOP's answer,
  // in the order asked; a refused one fails them all and leaves the session in step.
  const std::vector<std::uint32_t> numbers{3, 1, 2};
  Result<std::vector<std::string>> headers = client->Headers(numbers);
  ASSERT_TRUE(headers.ok()) << headers.message();
  ASSERT_EQ(headers->size(), numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    Result<std::string> alone = client->Top(numbers[i]);
    ASSERT_TRUE(alone.ok());
    EXPECT_EQ((*headers)[i], *alone);
  }
  Result<std::vector<std::string>> capabilities = client->Capabilities();
  ASSERT_TRUE(capabilities.ok());
  EXPECT_NE(std::find(capabilities->begin(), capabilities->end(), "PIPELINING"), capabilities->end());
  // The mailbox holds three messages, so 9 is refused between two good numbers. If the answer for
  // message 1 were left unread, the ListOne below would take it for its own.
  EXPECT_EQ(client->Headers({2, 9, 1}).kind(), ErrorKind::kRefused);
  Result<std::uint64_t> stillInStep = client->ListOne(3);
  ASSERT_TRUE(stillInStep.ok()) << stillInStep.message();
  EXPECT_EQ(*stillInStep, (*listing)[2].size);
  // An empty header would pass this prefix check, so the next two lines are needed as well: the
  // text must reach the blank line that ends the headers and must not run on into the body.
  EXPECT_EQ(*header, WithCrlf(messages[0]).substr(0, header->size()));
  EXPECT_TRUE(header->ends_with("\r\n\r\n"));
  EXPECT_EQ(header->find("First line."), std::string::npos);

  // Message 2 is kDottedMessage. Its lone "." would end the reply early if it did not travel as
  // "..", and its ".." travels as "...", so a client that strips no dot, or too many, returns
  // different bytes.
  for (std::uint32_t number : {2u, 3u}) {
    Result<std::string> whole = client->Retr(number);
    ASSERT_TRUE(whole.ok()) << whole.message();
    EXPECT_EQ(*whole, WithCrlf(messages[number - 1]));
  }

  // A refusal does not end the session: the Dele on the next line still works.
  EXPECT_EQ(client->Retr(9).kind(), ErrorKind::kRefused);
  // DELE only marks the message; by the POP3 rules the server removes it when the session ends
  // with QUIT. That is why the result is checked from a second login.
  ASSERT_TRUE(client->Dele(1).ok());
  // QUIT sent ahead and answered later is one QUIT, and commits the deletion as well.
  client->BeginQuit();
  client->BeginQuit();
  EXPECT_TRUE(client->Quit().ok());
  EXPECT_EQ(client->State(), Pop3State::kDisconnected);

  auto later = LoggedIn("pop_scan");
  Result<std::vector<Pop3UniqueId>> remaining = later->Uidl();
  ASSERT_TRUE(remaining.ok());
  ASSERT_EQ(remaining->size(), 2u);
  // The old message 2 is now number 1, so a number is good only within its session and the uid is
  // what identifies a message across sessions.
  EXPECT_EQ((*remaining)[0].uid, (*ids)[1].uid) << "numbers shift, unique ids stay";
  EXPECT_EQ((*remaining)[0].line, "1 " + (*ids)[1].uid);
  EXPECT_TRUE(later->Quit().ok());
}

// What one StatListAndUidl handed over, in the order it came.
struct Survey {
  // Entries are appended and not cleared between runs, so each comparison needs a fresh Survey.
  std::vector<std::string> seen;
  // Turns each callback into one line of text such as "stat 2 30", "list 1 10" or "uidl 1 1 a".
  // One list for all three kinds makes the order between them part of the comparison. The
  // callbacks return a default Status, with which the survey goes on.
  Status Run(Pop3Client& client) {
    return client.StatListAndUidl(
        [&](const Pop3Stat& stat) {
          seen.push_back("stat " + std::to_string(stat.count) + " " + std::to_string(stat.size));
          return Status();
        },
        [&](const Pop3Listing& listing) {
          seen.push_back("list " + std::to_string(listing.number) + " " + std::to_string(listing.size));
          return Status();
        },
        [&](std::uint32_t number, std::string_view line) {
          seen.push_back("uidl " + std::to_string(number) + " " + std::string(line));
          return Status();
        });
  }
};

TEST_F(Pop3ClientTest, StatListAndUidlTellWhatTheCommandsOneByOneTell) {
  ASSERT_TRUE(Server().AddUser("pop_survey", "secret"));
  for (const char* subject : {"one", "two", "three"})
    ASSERT_TRUE(Server().Deliver("pop_survey", std::string("Subject: ") + subject + "\n\nbody\n"));
  auto client = LoggedIn("pop_survey");
  // Built in the order STAT, LIST, UIDL with the same wording as Survey::Run; a change to the text
  // there has to be made here too.
  std::vector<std::string> oneByOne;
  Result<Pop3Stat> stat = client->Stat();
  ASSERT_TRUE(stat.ok()) << stat.message();
  oneByOne.push_back("stat " + std::to_string(stat->count) + " " + std::to_string(stat->size));
  Result<std::vector<Pop3Listing>> listing = client->List();
  ASSERT_TRUE(listing.ok());
  for (const Pop3Listing& entry : *listing)
    oneByOne.push_back("list " + std::to_string(entry.number) + " " + std::to_string(entry.size));
  Result<std::vector<Pop3UniqueId>> ids = client->Uidl();
  ASSERT_TRUE(ids.ok());
  // The number shows up twice, once as parsed and once inside line, so a mismatch between the two
  // would be seen.
  for (const Pop3UniqueId& id : *ids) oneByOne.push_back("uidl " + std::to_string(id.number) + " " + id.line);

  Survey together;
  const Status surveyed = together.Run(*client);
  ASSERT_TRUE(surveyed.ok()) << surveyed.message();
  EXPECT_EQ(together.seen, oneByOne);
  EXPECT_TRUE(client->Quit().ok());
}

// A server that lists PIPELINING gets the three commands at once: this one reads all three
// before it answers, so a client that waited for each answer would wait out its time limit. A
// refused command fails the whole, and the answers after it are read, leaving the session in
// step for the next command.
TEST_F(Pop3ClientTest, StatListAndUidlGoTogetherToAServerThatPipelines) {
  // The three replies agree with one another: two messages of 10 and 20 bytes, 30 in total. They
  // are kept apart so that a case can put the refusal in place of one of them.
  const std::string answers[] = {"+OK 2 30\\r\\n", "+OK\\r\\n1 10\\r\\n2 20\\r\\n.\\r\\n",
                                 "+OK\\r\\n1 a\\r\\n2 b\\r\\n.\\r\\n"};
  const std::string refused = "-ERR not now\\r\\n";
  struct Case {
    const char* name;
    std::string replies;
    ErrorKind kind;
    std::vector<std::string> seen;
  };
  // What was answered before the refusal has already been handed over, and nothing after it is:
  // with LIST refused the stat line is seen, but no uidl line, although the server did answer
  // UIDL. With STAT refused nothing is seen at all.
  const Case cases[] = {
      {"all answered", answers[0] + answers[1] + answers[2], ErrorKind::kNone,
       {"stat 2 30", "list 1 10", "list 2 20", "uidl 1 1 a", "uidl 2 2 b"}},
      {"STAT refused", refused + answers[1] + answers[2], ErrorKind::kRefused, {}},
      {"LIST refused", answers[0] + refused + answers[2], ErrorKind::kRefused, {"stat 2 30"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first three reads take USER, PASS and CAPA, and the CAPA reply lists PIPELINING. Three
    // reads in a row then take STAT, LIST and UIDL before one send answers them all. The last read
    // and reply serve the ListOne below.
    FaultServer server({"send:+OK ready\\r\\n", "recv", "send:+OK\\r\\n", "recv", "send:+OK in\\r\\n", "recv",
                        "send:+OK\\r\\nPIPELINING\\r\\n.\\r\\n", "recv", "recv", "recv", "send:" + c.replies,
                        "recv", "send:+OK 2 20\\r\\n", "close"});
    ASSERT_TRUE(server.Running());
    auto client = NewPop3Session();
    ASSERT_TRUE(client->Connect(FaultEndpoint(server.Port(), 1000)).ok());
    ASSERT_TRUE(client->Login("u", Secret("p")).ok());
    Survey survey;
    const Status surveyed = survey.Run(*client);
    EXPECT_EQ(surveyed.kind(), c.kind) << surveyed.message();
    EXPECT_EQ(survey.seen, c.seen);
    // A reply left over from the survey would be read as the answer to this command. Getting 20
    // shows that the stream was read to the end of the third answer, also after a refusal.
    Result<std::uint64_t> next = client->ListOne(2);
    ASSERT_TRUE(next.ok()) << next.message();
    EXPECT_EQ(*next, 20u);
  }
}

TEST_F(Pop3ClientTest, ImplicitTlsAndCertificateChecks) {
  ASSERT_TRUE(Server().AddUser("pop_tls", "secret"));
  ASSERT_TRUE(Server().Fill("pop_tls", 2));
  auto client = LoggedIn("pop_tls", true);
  Result<Pop3Stat> stat = client->Stat();
  ASSERT_TRUE(stat.ok()) << stat.message();
  EXPECT_EQ(stat->count, 2u);
  client->BeginQuit();
  EXPECT_TRUE(client->Quit().ok());

  // A certificate that does not pass fails Connect itself, so no login is sent over such a
  // connection.
  auto stranger = NewPop3Session();
  Status connected = stranger->Connect(ServerEndpoint(Server().Pop3sPort(), true, Server().WrongHost()));
  EXPECT_EQ(connected.kind(), ErrorKind::kCertificate) << connected.message();
  EXPECT_FALSE(stranger->IsConnected());
}

TEST_F(Pop3ClientTest, StlsUpgradesBeforeTheLogin) {
  ASSERT_TRUE(Server().AddUser("pop_stls", "secret"));
  ASSERT_TRUE(Server().Fill("pop_stls", 2));
  Endpoint endpoint = ServerEndpoint(Server().Pop3Port(), false, Server().StartTlsHost());
  // The connection starts on the plain port with implicit TLS off. Connect does the upgrade before
  // it returns, so the Login below already runs inside TLS.
  endpoint.startTls = true;
  auto client = NewPop3Session();
  Status connected = client->Connect(endpoint);
  ASSERT_TRUE(connected.ok()) << connected.message();
  Status login = client->Login("pop_stls", Secret("secret"));
  ASSERT_TRUE(login.ok()) << login.message();
  Result<Pop3Stat> stat = client->Stat();
  ASSERT_TRUE(stat.ok()) << stat.message();
  EXPECT_EQ(stat->count, 2u);
  EXPECT_TRUE(client->Quit().ok());

  // The certificate error comes out of Connect and not out of a later command, which shows that
  // the handshake is part of connecting. A host with the wrong name and one with an unknown CA end
  // the same way.
  for (const std::string& host : {Server().WrongHost(), Server().UnknownCaHost()}) {
    SCOPED_TRACE(host);
    Endpoint stranger = ServerEndpoint(Server().Pop3Port(), false, host);
    stranger.startTls = true;
    auto refused = NewPop3Session();
    EXPECT_EQ(refused->Connect(stranger).kind(), ErrorKind::kCertificate);
    EXPECT_FALSE(refused->IsConnected());
  }
}

TEST_F(Pop3ClientTest, StlsNotOfferedOrBrokenFailsTheConnection) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    ErrorKind kind;
    const char* text;
  };
  // When startTls is asked for and cannot be had, the connection fails; it does not go on in plain
  // text. The sleep at the end of each script holds the socket open, so the error has to come from
  // how the client reads the replies. In the last case "+OK forged" arrives ahead of the handshake
  // and must not pass for an answer given inside TLS.
  const Case cases[] = {
      {"CAPA without STLS", {"send:+OK hi\r\n", "recv", "send:+OK\r\nUSER\r\nUIDL\r\n.\r\n", "sleep:2000"},
       ErrorKind::kRefused, "does not offer STLS"},
      {"no CAPA", {"send:+OK hi\r\n", "recv", "send:-ERR unknown command\r\n", "sleep:2000"}, ErrorKind::kRefused,
       "does not offer STLS"},
      {"STLS refused", {"send:+OK hi\r\n", "recv", "send:+OK\r\nstls\r\n.\r\n", "recv", "send:-ERR not now\r\n",
                        "sleep:2000"},
       ErrorKind::kRefused, "STLS"},
      {"plain bytes after the +OK, before TLS",
       {"send:+OK hi\r\n", "recv", "send:+OK\r\nSTLS\r\n.\r\n", "recv", "send:+OK begin\r\n+OK forged\r\n",
        "sleep:2000"},
       ErrorKind::kProtocol, "before TLS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultServer server(c.steps);
    ASSERT_TRUE(server.Running());
    Endpoint endpoint = FaultEndpoint(server.Port());
    endpoint.startTls = true;
    auto client = NewPop3Session();
    Status connected = client->Connect(endpoint);
    EXPECT_EQ(connected.kind(), c.kind) << connected.message();
    EXPECT_NE(connected.message().find(c.text), std::string::npos) << connected.message();
    EXPECT_EQ(client->State(), Pop3State::kDisconnected);
  }
}

TEST_F(Pop3ClientTest, RefusedLoginAndInjectedLineBreaks) {
  ASSERT_TRUE(Server().AddUser("pop_refused", "secret"));
  auto client = NewPop3Session();
  ASSERT_TRUE(client->Connect(ServerEndpoint(Server().Pop3Port(), false)).ok());
  // Sent as it is, the line break would end the USER line and make "DELE 1" a command of its own.
  // The client turns down such a name or password itself with kLocal, and the connection stays
  // usable for the real attempt below.
  EXPECT_EQ(client->Login("pop_refused\r\nDELE 1", Secret("secret")).kind(), ErrorKind::kLocal);
  EXPECT_EQ(client->Login("pop_refused", Secret("secret\r\nDELE 1")).kind(), ErrorKind::kLocal);
  Status login = client->Login("pop_refused", Secret("Wrong-Pass-77"));
  EXPECT_EQ(login.kind(), ErrorKind::kRefused);
  EXPECT_NE(login.message().find("Authentication failed"), std::string::npos) << login.message();
  // The message carries the server's own words but must not repeat the password that was tried.
  EXPECT_EQ(login.message().find("Wrong-Pass-77"), std::string::npos);
  EXPECT_EQ(client->State(), Pop3State::kConnected);
  // After a refused login the session is connected but not authenticated, so the client rejects
  // Stat itself with kLocal instead of reporting a refusal from the server.
  EXPECT_EQ(client->Stat().kind(), ErrorKind::kLocal);
}

TEST_F(Pop3ClientTest, BrokenServersEndTheSession) {
  // The script shared by the cases: greeting, USER, PASS, and a last read that takes the RETR. The
  // step under test is added after it as the answer.
  const std::vector<std::string> loggedIn = {"send:+OK ready\\r\\n", "recv", "send:+OK\\r\\n", "recv", "send:+OK in\\r\\n", "recv"};
  struct Case {
    const char* name;
    std::string reply;
    ErrorKind kind;
  };
  // The first reply stops without the closing "." line, the second starts with neither +OK nor
  // -ERR, and the third outlasts the 500 ms read limit. A cut or silent connection counts as
  // kTransient, an unreadable reply as kProtocol. The doubled backslash puts the characters \x00
  // into the step; a real zero byte would end the string built from the literal.
  const Case cases[] = {
      {"cut mid-message", "send:+OK 5 lines\\r\\nSubject: x\\r\\n", ErrorKind::kTransient},
      {"garbage", "send:\\x00\\x01 what\\r\\n", ErrorKind::kProtocol},
      {"silence", "sleep:2000", ErrorKind::kTransient},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> steps = loggedIn;
    steps.insert(steps.end(), {c.reply, "close"});
    FaultServer server(steps);
    ASSERT_TRUE(server.Running());
    auto client = NewPop3Session();
    ASSERT_TRUE(client->Connect(FaultEndpoint(server.Port(), 500)).ok());
    ASSERT_TRUE(client->Login("u", Secret("p")).ok());
    Result<std::string> message = client->Retr(1);
    EXPECT_EQ(message.kind(), c.kind) << message.message();
    // Unlike a plain -ERR, each of these leaves the client with no known place in the stream, so
    // the session ends.
    EXPECT_EQ(client->State(), Pop3State::kDisconnected);
  }
}

}  // namespace
}  // namespace bf::mail

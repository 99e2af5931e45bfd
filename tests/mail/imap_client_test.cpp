/*
 * Drives whole IMAP sessions over real connections: a shared test server covers everyday
 * behaviour, and scripted servers cover answers a well-behaved server would not give. A test
 * usually connects, logs in, selects a mailbox and then fetches, searches or stores, judging each
 * step by the error kind, the message text and the session state. Tests that log in on the shared
 * server first add users of their own, so flags and messages set by one do not show in another. A
 * script answers strictly in the order of its steps, one "recv" for each command expected, so a
 * client that sends one command more or less gets the wrong answers.
 */
#include "platform/mail/imap_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "platform/mail/mail_clients.h"
#include "tests/mail/mail_test_support.h"

namespace bf::mail {
namespace {

using namespace bf::mail::testing;
using bf::testing::FaultServer;
using bf::testing::ReadSample;

// The shared server must be up for the scripted tests too, since they use the same fixture
// although they never contact it.
class ImapClientTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so a server that did not start
  // is reported once per test with its own error text instead of as a chain of failed connections.
  void SetUp() override { ASSERT_TRUE(Server().Running()) << Server().Error(); }

  // A connected and logged-in client for a fresh user.
  std::unique_ptr<ImapClient> LoggedIn(const std::string& user, bool tls = false) {
    // The checks in this helper are EXPECT because ASSERT returns without a value and cannot stand
    // in a function that returns a client. After a failed login the caller still gets the client,
    // and its next ASSERT, normally on Select, stops the test.
    auto client = NewImapSession();
    Status connected = client->Connect(ServerEndpoint(tls ? Server().ImapsPort() : Server().ImapPort(), tls));
    EXPECT_TRUE(connected.ok()) << connected.message();
    Status login = client->Login(user, Secret("secret"));
    EXPECT_TRUE(login.ok()) << login.message();
    return client;
  }
};

TEST_F(ImapClientTest, ScanFetchesInBatchesWithoutMarkingMessagesSeen) {
  ASSERT_TRUE(Server().AddUser("imap_scan", "secret"));
  const std::string samples[] = {ReadSample("utf8_subject.eml"), ReadSample("latin1_subject.eml"),
                                 ReadSample("mixed_attachments.eml")};
  // The order of delivery fixes the sequence numbers, and the flags are chosen to tell the
  // searches apart: 1 is seen, 2 has no flags, 3 is deleted but not seen. SearchUnseen must
  // therefore give 2 and 3, as a deleted message still counts as unseen there.
  ASSERT_TRUE(Server().Deliver("imap_scan", samples[0], {"Seen"}));
  ASSERT_TRUE(Server().Deliver("imap_scan", samples[1]));
  ASSERT_TRUE(Server().Deliver("imap_scan", samples[2], {"Deleted"}));

  auto client = LoggedIn("imap_scan");
  Result<MailboxStatus> inbox = client->Select(u"INBOX");
  ASSERT_TRUE(inbox.ok()) << inbox.message();
  EXPECT_EQ(inbox->exists, 3u);
  EXPECT_NE(inbox->uidValidity, 0u);
  EXPECT_TRUE(inbox->permanentFlags.Has("\\seen"));
  EXPECT_EQ(client->State(), ImapState::kSelected);

  Result<std::vector<std::uint32_t>> unseen = client->SearchUnseen();
  ASSERT_TRUE(unseen.ok()) << unseen.message();
  EXPECT_EQ(*unseen, (std::vector<std::uint32_t>{2, 3}));

  Result<std::vector<FetchedMessage>> all = client->Fetch(MessageSet::All(), kFetchUid | kFetchFlags | kFetchSize);
  ASSERT_TRUE(all.ok()) << all.message();
  ASSERT_EQ(all->size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ((*all)[i].sequence, i + 1);
    EXPECT_TRUE((*all)[i].hasFlags);
    // The size a server reports counts line ends as CR LF, so it is compared with the converted
    // sample and not with the sample as read from disk.
    EXPECT_EQ((*all)[i].size, WithCrlf(samples[i]).size());
  }
  EXPECT_TRUE((*all)[0].flags.seen());
  EXPECT_FALSE((*all)[1].flags.seen());
  EXPECT_TRUE((*all)[2].flags.deleted());
  std::uint32_t uids[] = {(*all)[0].uid, (*all)[1].uid, (*all)[2].uid};
  // UIDs rise with the order of arrival. The later steps lean on this: uids[1] is the message
  // without flags, and uids[2] is the highest UID in the mailbox.
  EXPECT_TRUE(uids[0] < uids[1] && uids[1] < uids[2]);

  Result<std::vector<FetchedMessage>> headers = client->Fetch(MessageSet::Uids(uids), kFetchHeader);
  ASSERT_TRUE(headers.ok()) << headers.message();
  ASSERT_EQ(headers->size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string& header = (*headers)[i].header;
    // The header is compared with as much of the sample as its own length covers, a check that an
    // empty or shortened header would also pass. The blank line demanded next closes that gap, as
    // it shows that the header was read to its end.
    EXPECT_EQ(header, WithCrlf(samples[i]).substr(0, header.size()));
    EXPECT_TRUE(header.ends_with("\r\n\r\n"));
  }

  // The whole message is fetched from the one whose flags were empty, so the flag fetch that
  // follows can show whether reading the header or body set \Seen. A message already seen would
  // prove nothing.
  Result<std::vector<FetchedMessage>> whole = client->Fetch(MessageSet::Uid(uids[1]), kFetchMessage);
  ASSERT_TRUE(whole.ok()) << whole.message();
  ASSERT_EQ(whole->size(), 1u);
  EXPECT_EQ(whole->front().uid, uids[1]);
  EXPECT_EQ(whole->front().message, WithCrlf(samples[1]));

  Result<std::vector<FetchedMessage>> after = client->Fetch(MessageSet::Uid(uids[1]), kFetchFlags);
  ASSERT_TRUE(after.ok());
  ASSERT_EQ(after->size(), 1u);
  EXPECT_FALSE(after->front().flags.seen()) << "header and body fetches peek";

  // A UID above the highest one matches no message. For a fetch that is a success with an empty
  // list, whereas StoreFlags on an absent UID is an error.
  Result<std::vector<FetchedMessage>> missing = client->Fetch(MessageSet::Uid(uids[2] + 100), kFetchFlags);
  ASSERT_TRUE(missing.ok());
  EXPECT_TRUE(missing->empty());

  EXPECT_TRUE(client->Logout().ok());
  EXPECT_EQ(client->State(), ImapState::kDisconnected);
}

// Dovecot announces CONDSTORE and ESEARCH: the SELECT asks for mod-sequences, a change moves
// HIGHESTMODSEQ, and the unread number comes as one count.
TEST_F(ImapClientTest, ModSequencesAndTheUnreadCount) {
  ASSERT_TRUE(Server().AddUser("imap_modseq", "secret"));
  // Of the four messages the first is seen and the third is deleted, which leaves the second and
  // fourth as unread. The expected count is 2, where a plain unseen search would find 3.
  ASSERT_TRUE(Server().Deliver("imap_modseq", ReadSample("utf8_subject.eml"), {"Seen"}));
  ASSERT_TRUE(Server().Deliver("imap_modseq", ReadSample("latin1_subject.eml")));
  ASSERT_TRUE(Server().Deliver("imap_modseq", ReadSample("mixed_attachments.eml"), {"Deleted"}));
  ASSERT_TRUE(Server().Deliver("imap_modseq", ReadSample("latin1_subject.eml")));

  auto client = LoggedIn("imap_modseq");
  Result<MailboxStatus> first = client->Select(u"INBOX");
  ASSERT_TRUE(first.ok()) << first.message();
  EXPECT_NE(first->highestModSeq, 0u);
  Result<std::uint32_t> unread = client->CountUnseenUndeleted();
  ASSERT_TRUE(unread.ok()) << unread.message();
  EXPECT_EQ(*unread, 2u);

  MessageFlags seen;
  seen.Add(kFlagSeen);
  // The UIDs are worked out backwards from uidNext, which holds because the mailbox is fresh and
  // its UIDs have no gaps. With UIDs 1 to 4 and uidNext 5, 5 - 1 is the fourth message and 5 - 3
  // the second, the two unread ones, so the count falls from 2 to 1 to 0.
  ASSERT_TRUE(client->StoreFlags(first->uidNext - 1, StoreMode::kAdd, seen).ok());
  EXPECT_EQ(client->CountUnseenUndeleted().value(), 1u);
  ASSERT_TRUE(client->StoreFlags(first->uidNext - 3, StoreMode::kAdd, seen).ok());
  EXPECT_EQ(client->CountUnseenUndeleted().value(), 0u);
  // The mailbox is selected again because the first result is a copy from before the flag changes.
  // The modification number must have grown, while uidValidity must stay the same, or the UIDs
  // known so far would be void.
  Result<MailboxStatus> again = client->Select(u"INBOX");
  ASSERT_TRUE(again.ok()) << again.message();
  EXPECT_GT(again->highestModSeq, first->highestModSeq);
  EXPECT_EQ(again->uidValidity, first->uidValidity);
  EXPECT_TRUE(client->Logout().ok());
}

// Servers that announce neither: a plain SELECT, and the numbers SEARCH names counted; a count
// answered for another command's tag, or none at all, is not taken.
TEST_F(ImapClientTest, UnreadCountWithoutEsearchAndDoubtfulAnswers) {
  // The capabilities stand in the greeting, so the client has no need to ask for them and the
  // three "recv" steps take LOGIN, SELECT and the search in turn. The tail then holds only the
  // answer to the search.
  const auto script = [](const std::string& capabilities, std::vector<std::string> tail) {
    std::vector<std::string> steps{"send:* OK [CAPABILITY IMAP4rev1 " + capabilities + "] ready\r\n", "recv",
                                   "send:{tag} OK logged in\r\n", "recv",
                                   "send:* 3 EXISTS\r\n* OK [NOMODSEQ] none\r\n{tag} OK [READ-WRITE] selected\r\n",
                                   "recv"};
    steps.insert(steps.end(), tail.begin(), tail.end());
    return steps;
  };
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    std::optional<std::uint32_t> count;
  };
  // A plain SEARCH answer lists message numbers, so "1 3" means a count of 2, not 3. An ESEARCH
  // answer carries the count itself, here 7, but it is taken only when its TAG matches the command
  // just sent. The last two cases expect an error rather than a count of 0, which would read as a
  // mailbox without unread mail.
  const Case cases[] = {
      {"plain SEARCH", script("", {"send:* SEARCH 1 3\r\n{tag} OK\r\n"}), 2},
      {"ESEARCH", script("CONDSTORE ESEARCH", {"send:* ESEARCH (TAG \"{tag}\") COUNT 7\r\n{tag} OK\r\n"}), 7},
      {"another command's count", script("ESEARCH", {"send:* ESEARCH (TAG \"A0999\") COUNT 7\r\n{tag} OK\r\n"}),
       std::nullopt},
      {"no count", script("ESEARCH", {"send:* ESEARCH (TAG \"{tag}\")\r\n{tag} OK\r\n"}), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultServer server(c.steps);
    ASSERT_TRUE(server.Running());
    auto client = NewImapSession();
    ASSERT_TRUE(client->Connect(FaultEndpoint(server.Port(), 500)).ok());
    ASSERT_TRUE(client->Login("u", Secret("p")).ok());
    Result<MailboxStatus> selected = client->Select(u"INBOX");
    ASSERT_TRUE(selected.ok()) << selected.message();
    // NOMODSEQ in the SELECT answer leaves the number at 0, even in the case where the server
    // announces CONDSTORE.
    EXPECT_EQ(selected->highestModSeq, 0u);
    Result<std::uint32_t> count = client->CountUnseenUndeleted();
    EXPECT_EQ(count.ok(), c.count.has_value()) << (count.ok() ? "" : count.message());
    // The comparison above does not stop the test, so the value is read only when there is one on
    // both sides.
    if (c.count && count.ok()) {
      EXPECT_EQ(*count, *c.count);
    }
  }
}

TEST_F(ImapClientTest, StoreFlagsReportsTheFlagsAfterwardsAndExpungeRemoves) {
  ASSERT_TRUE(Server().AddUser("imap_store", "secret"));
  ASSERT_TRUE(Server().Fill("imap_store", 2));
  auto client = LoggedIn("imap_store");
  ASSERT_TRUE(client->Select(u"INBOX").ok());
  Result<std::vector<FetchedMessage>> all = client->Fetch(MessageSet::All(), kFetchUid);
  ASSERT_TRUE(all.ok());
  ASSERT_EQ(all->size(), 2u);
  std::uint32_t uid = all->front().uid;

  MessageFlags seen{{std::string(kFlagSeen)}};
  Result<MessageFlags> added = client->StoreFlags(uid, StoreMode::kAdd, seen);
  ASSERT_TRUE(added.ok()) << added.message();
  EXPECT_TRUE(added->seen());
  // Adding a flag that is already set changes nothing on the server, yet the caller must still get
  // the message's flags and not an empty set or an error.
  Result<MessageFlags> again = client->StoreFlags(uid, StoreMode::kAdd, seen);
  ASSERT_TRUE(again.ok()) << again.message();
  EXPECT_TRUE(again->seen()) << "an unchanged set is still reported";
  Result<MessageFlags> removed = client->StoreFlags(uid, StoreMode::kRemove, seen);
  ASSERT_TRUE(removed.ok());
  EXPECT_FALSE(removed->seen());
  // IMAP lets only the server set \Recent, so a replacement set that holds it must still go
  // through with the other two flags. That \Seen is absent afterwards shows the set was replaced
  // and not added to.
  MessageFlags replacement{{"\\Flagged", "\\Deleted", "\\Recent"}};
  Result<MessageFlags> replaced = client->StoreFlags(uid, StoreMode::kReplace, replacement);
  ASSERT_TRUE(replaced.ok());
  EXPECT_TRUE(replaced->deleted());
  EXPECT_TRUE(replaced->Has(kFlagFlagged));
  EXPECT_FALSE(replaced->seen());

  // The flag text contains a space and a closing parenthesis, which would end the flag list and
  // let the rest be read as a further part of the command. The kLocal kind shows that the client
  // itself turns it down.
  EXPECT_EQ(client->StoreFlags(uid, StoreMode::kAdd, MessageFlags{{"\\Seen) UID EXPUNGE (1"}}).kind(),
            ErrorKind::kLocal);
  EXPECT_EQ(client->StoreFlags(uid + 1000, StoreMode::kAdd, seen).kind(), ErrorKind::kRefused);

  // Only the first message carries \Deleted, from the replacement above, so one of two is removed.
  // The count in Selected() must drop to 1 without another Select, and the UID still present must
  // be the other message's.
  ASSERT_TRUE(client->Expunge().ok());
  EXPECT_EQ(client->Selected().exists, 1u);
  Result<std::vector<FetchedMessage>> left = client->Fetch(MessageSet::All(), kFetchUid);
  ASSERT_TRUE(left.ok());
  ASSERT_EQ(left->size(), 1u);
  EXPECT_NE(left->front().uid, uid);
  // LOGOUT sent ahead and answered later is one LOGOUT.
  client->BeginLogout();
  client->BeginLogout();
  EXPECT_TRUE(client->Logout().ok());
  EXPECT_EQ(client->State(), ImapState::kDisconnected);
}

TEST_F(ImapClientTest, FoldersAreListedAndSelectedInUnicode) {
  ASSERT_TRUE(Server().AddUser("imap_folders", "secret"));
  ASSERT_TRUE(Server().AddFolder("imap_folders", "Sent"));
  ASSERT_TRUE(Server().Deliver("imap_folders", ReadSample("plain_ascii.eml"), {}, "Entwürfe"));
  auto client = LoggedIn("imap_folders");
  Result<std::vector<MailboxEntry>> folders = client->List(u"", u"*");
  ASSERT_TRUE(folders.ok()) << folders.message();
  std::vector<std::u16string> names;
  for (const MailboxEntry& entry : *folders) names.push_back(entry.name);
  // A server may list folders in whatever order it likes, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Entwürfe", u"INBOX", u"Sent"}));
  auto drafts = std::find_if(folders->begin(), folders->end(), [](const auto& e) { return e.name == u"Entwürfe"; });
  ASSERT_NE(drafts, folders->end());
  // The wire name is modified UTF-7: ü is U+00FC, whose 16 bits, filled up to 18 with zeros, split
  // into 0, 15 and 48, the base64 letters A, P and w. Between & and - this gives "&APw-", while
  // the ASCII letters stay as they are.
  EXPECT_EQ(drafts->wireName, "Entw&APw-rfe");

  Result<MailboxStatus> selected = client->Select(u"Entwürfe");
  ASSERT_TRUE(selected.ok()) << selected.message();
  EXPECT_EQ(selected->exists, 1u);

  // A refused SELECT also ends the earlier selection, so the session falls back to kAuthenticated
  // and does not stay in the previous folder. The search after it fails locally because no mailbox
  // is selected.
  Result<MailboxStatus> missing = client->Select(u"Nowhere");
  EXPECT_EQ(missing.kind(), ErrorKind::kRefused);
  EXPECT_NE(missing.message().find("Nowhere"), std::string::npos) << missing.message();
  EXPECT_EQ(client->State(), ImapState::kAuthenticated);
  EXPECT_EQ(client->SearchUnseen().kind(), ErrorKind::kLocal);
  EXPECT_TRUE(client->Logout().ok());
}

TEST_F(ImapClientTest, CredentialsNeedingQuotesOrLiteralsLogIn) {
  // The first password holds a quote, a backslash and a space, which a quoted string can carry
  // once the first two are escaped. The second has bytes above 127, which need a literal, with ä
  // as one code point and ö as an o plus a combining mark. The hex escapes need no splitting, as
  // the letters after them, s and r, are not hex digits.
  const char* passwords[] = {"a\"b\\c d", "p\xC3\xA4sswo\xCC\x88rd"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(passwords[i]);
    std::string user = "imap_cred" + std::to_string(i);
    ASSERT_TRUE(Server().AddUser(user, passwords[i]));
    auto client = NewImapSession();
    ASSERT_TRUE(client->Connect(ServerEndpoint(Server().ImapPort(), false)).ok());
    Status login = client->Login(user, Secret(passwords[i]));
    EXPECT_TRUE(login.ok()) << login.message();
    EXPECT_TRUE(client->IsAuthenticated());
  }
}

TEST_F(ImapClientTest, RefusedLoginGivesTheServerTextButNotThePassword) {
  ASSERT_TRUE(Server().AddUser("imap_refused", "secret"));
  auto client = NewImapSession();
  ASSERT_TRUE(client->Connect(ServerEndpoint(Server().ImapPort(), false)).ok());
  Status login = client->Login("imap_refused", Secret("WrongPassword42"));
  EXPECT_EQ(login.kind(), ErrorKind::kRefused);
  EXPECT_NE(login.message().find("Authentication failed"), std::string::npos) << login.message();
  EXPECT_EQ(login.message().find("WrongPassword42"), std::string::npos);
  // A refused login leaves the connection open and merely not logged in, which is a different
  // state from a lost connection.
  EXPECT_EQ(client->State(), ImapState::kConnected);
}

TEST_F(ImapClientTest, LineBreaksInCredentialsAreRefusedBeforeSending) {
  ASSERT_TRUE(Server().AddUser("imap_inject", "secret"));
  auto client = NewImapSession();
  ASSERT_TRUE(client->Connect(ServerEndpoint(Server().ImapPort(), false)).ok());
  // Sent as it stands, the line break in this user name would end the LOGIN line and make the
  // server run a LOGOUT as the next command.
  EXPECT_EQ(client->Login("imap_inject\r\nA0001 LOGOUT", Secret("secret")).kind(), ErrorKind::kLocal);
  EXPECT_EQ(client->Login("imap_inject", Secret("secret\nx")).kind(), ErrorKind::kLocal);
  // The length is given because the string has a zero byte inside: 2 letters, the zero and 4
  // letters make 7. Built from the bare literal, it would end after "se" and test nothing but a
  // short password.
  EXPECT_EQ(client->Login("imap_inject", Secret(std::string("se\0cret", 7))).kind(), ErrorKind::kLocal);
  Status login = client->Login("imap_inject", Secret("secret"));
  EXPECT_TRUE(login.ok()) << "nothing reached the server: " << login.message();
}

TEST_F(ImapClientTest, ImplicitTlsWithAVerifiedCertificate) {
  ASSERT_TRUE(Server().AddUser("imap_tls", "secret"));
  ASSERT_TRUE(Server().Fill("imap_tls", 1));
  auto client = LoggedIn("imap_tls", true);
  Result<MailboxStatus> inbox = client->Select(u"INBOX");
  ASSERT_TRUE(inbox.ok()) << inbox.message();
  EXPECT_EQ(inbox->exists, 1u);
  EXPECT_TRUE(client->Logout().ok());
}

TEST_F(ImapClientTest, CertificatesThatDoNotVerifyFailTheConnection) {
  struct Case {
    const char* name;
    std::string host;
    bool trustTestCa;
    const char* reason;
  };
  // Each case breaks one link of the check: a certificate that names another host, an issuer that
  // is not the trusted test CA, and a correct certificate whose CA is not trusted. Host and reason
  // must both appear in the message, so that a user can tell these apart.
  const Case cases[] = {
      {"certificate for another host", Server().WrongHost(), true, "IP address mismatch"},
      {"certificate from an unknown CA", Server().UnknownCaHost(), true, "unable to get local issuer certificate"},
      {"test CA not among the trusted roots", Server().Host(), false, "local issuer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Endpoint endpoint = ServerEndpoint(Server().ImapsPort(), true, c.host);
    if (!c.trustTestCa) endpoint.caFile.clear();  // the system roots only
    auto client = NewImapSession();
    Status connected = client->Connect(endpoint);
    EXPECT_EQ(connected.kind(), ErrorKind::kCertificate) << connected.message();
    EXPECT_NE(connected.message().find(c.reason), std::string::npos) << connected.message();
    EXPECT_NE(connected.message().find(c.host), std::string::npos) << connected.message();
    EXPECT_FALSE(client->IsConnected());
  }
}

// The STARTTLS host of the test server refuses a login before TLS and announces LOGINDISABLED.
TEST_F(ImapClientTest, StartTlsUpgradesBeforeTheLoginAndAsksCapabilitiesAgain) {
  ASSERT_TRUE(Server().AddUser("imap_starttls", "secret"));
  ASSERT_TRUE(Server().Fill("imap_starttls", 2));
  Endpoint endpoint = ServerEndpoint(Server().ImapPort(), false, Server().StartTlsHost());
  endpoint.startTls = true;
  auto client = NewImapSession();
  Status connected = client->Connect(endpoint);
  ASSERT_TRUE(connected.ok()) << connected.message();
  // LOGINDISABLED was announced before TLS, so finding it gone proves that the earlier list was
  // dropped and not merged with the new one. The next check asks in lower case because capability
  // names are compared without regard to case.
  EXPECT_FALSE(client->HasCapability("LOGINDISABLED"));  // the list asked again over TLS
  EXPECT_TRUE(client->HasCapability("auth=plain"));
  Status login = client->Login("imap_starttls", Secret("secret"));
  ASSERT_TRUE(login.ok()) << login.message();
  Result<MailboxStatus> inbox = client->Select(u"INBOX");
  ASSERT_TRUE(inbox.ok()) << inbox.message();
  EXPECT_EQ(inbox->exists, 2u);
  EXPECT_TRUE(client->Logout().ok());

  // The same port without encryption: the client keeps the password to itself.
  auto plain = NewImapSession();
  ASSERT_TRUE(plain->Connect(ServerEndpoint(Server().ImapPort(), false, Server().StartTlsHost())).ok());
  EXPECT_TRUE(plain->HasCapability("LOGINDISABLED"));
  login = plain->Login("imap_starttls", Secret("secret"));
  EXPECT_EQ(login.kind(), ErrorKind::kRefused);
  EXPECT_NE(login.message().find("LOGINDISABLED"), std::string::npos) << login.message();
  EXPECT_EQ(plain->State(), ImapState::kConnected);
}

// The command words a scripted server received, in order ("A0001 LOGIN u p" gives "LOGIN").
std::vector<std::string> CommandWords(const std::string& received) {
  std::vector<std::string> words;
  for (std::size_t start = 0; start < received.size();) {
    std::size_t end = received.find("\r\n", start);
    // An unfinished last line runs to the end of the text, and the step of end + 2 then lands past
    // the size and ends the loop.
    if (end == std::string::npos) end = received.size();
    const std::string line = received.substr(start, end - start);
    const std::size_t space = line.find(' ');
    // For "A0001 LOGIN u p" the spaces are at 5 and 11, so 11 - 5 - 1 = 5 characters give "LOGIN".
    // In "A0001 LOGOUT" there is no second space: the length then comes from npos and is huge, and
    // substr cuts it at the end of the line, giving "LOGOUT".
    words.push_back(space == std::string::npos ? std::string() : line.substr(space + 1, line.find(' ', space + 1) - space - 1));
    start = end + 2;
  }
  return words;
}

// A plain connection learns the capabilities before the password could go out, wherever the
// server tells them; LOGINDISABLED in any of these places keeps the LOGIN line unsent.
TEST_F(ImapClientTest, PlainLoginOnlyWhereTheServerAllowsIt) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    ErrorKind kind;
    std::vector<std::string> sent;
  };
  // Whatever comes after the capabilities gets the login's answer, so a script whose LOGIN
  // never comes still answers the LOGOUT in its place.
  const std::string loginOk = "send:{tag} OK logged in\\r\\n";
  const std::string bye = "send:* BYE\\r\\n{tag} OK bye\\r\\n";
  // The list of sent words shows the path taken: CAPABILITY is sent only when the greeting did not
  // tell the capabilities, and LOGIN is missing wherever LOGINDISABLED was seen. A server that
  // answers BAD to CAPABILITY has forbidden nothing, so the login goes ahead.
  const Case cases[] = {
      {"LOGINDISABLED only in the CAPABILITY answer",
       {"send:* OK hi\\r\\n", "recv", "send:* CAPABILITY IMAP4rev1 STARTTLS LOGINDISABLED\\r\\n{tag} OK\\r\\n",
        "recv", loginOk, "recv", bye},
       ErrorKind::kRefused, {"CAPABILITY", "LOGOUT"}},
      {"LOGINDISABLED in the code of the CAPABILITY completion",
       {"send:* OK hi\\r\\n", "recv", "send:{tag} OK [CAPABILITY IMAP4rev1 LOGINDISABLED] done\\r\\n", "recv",
        loginOk, "recv", bye},
       ErrorKind::kRefused, {"CAPABILITY", "LOGOUT"}},
      {"LOGINDISABLED in the greeting",
       {"send:* OK [CAPABILITY IMAP4rev1 LOGINDISABLED] hi\\r\\n", "recv", loginOk, "recv", bye},
       ErrorKind::kRefused, {"LOGOUT"}},
      {"login allowed, told when asked",
       {"send:* OK hi\\r\\n", "recv", "send:* CAPABILITY IMAP4rev1 AUTH=PLAIN\\r\\n{tag} OK\\r\\n", "recv", loginOk, "recv", bye},
       ErrorKind::kNone, {"CAPABILITY", "LOGIN", "LOGOUT"}},
      {"login allowed, told in the greeting",
       {"send:* OK [CAPABILITY IMAP4rev1] hi\\r\\n", "recv", loginOk, "recv", bye}, ErrorKind::kNone, {"LOGIN", "LOGOUT"}},
      {"CAPABILITY turned down: nothing announced",
       {"send:* OK hi\\r\\n", "recv", "send:{tag} BAD unknown command\\r\\n", "recv", loginOk, "recv", bye},
       ErrorKind::kNone, {"CAPABILITY", "LOGIN", "LOGOUT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultServer server(c.steps);
    ASSERT_TRUE(server.Running());
    auto client = NewImapSession();
    ASSERT_TRUE(client->Connect(FaultEndpoint(server.Port())).ok());
    Status login = client->Login("ann", Secret("s3cret"));
    EXPECT_EQ(login.kind(), c.kind) << login.message();
    EXPECT_EQ(client->State(), c.kind == ErrorKind::kNone ? ImapState::kAuthenticated : ImapState::kConnected);
    EXPECT_TRUE(client->Logout().ok());
    EXPECT_EQ(CommandWords(server.Received()), c.sent);
    // The command words alone would miss a password sent in some other form, so everything the
    // server received is searched for it.
    if (c.kind != ErrorKind::kNone) {
      EXPECT_EQ(server.Received().find("s3cret"), std::string::npos);
    }
  }
}

TEST_F(ImapClientTest, StartTlsWithCertificatesThatDoNotVerifyFailsClosed) {
  for (const std::string& host : {Server().WrongHost(), Server().UnknownCaHost()}) {
    SCOPED_TRACE(host);
    Endpoint endpoint = ServerEndpoint(Server().ImapPort(), false, host);
    endpoint.startTls = true;
    auto client = NewImapSession();
    Status connected = client->Connect(endpoint);
    EXPECT_EQ(connected.kind(), ErrorKind::kCertificate) << connected.message();
    EXPECT_FALSE(client->IsConnected());
    // After the failed upgrade there is no connection left to log in on, so the attempt ends
    // locally and cannot fall back to the unencrypted line.
    EXPECT_EQ(client->Login("u", Secret("p")).kind(), ErrorKind::kLocal);
  }
}

// Servers that do not offer STARTTLS, refuse it or cheat around it: never a plain login.
TEST_F(ImapClientTest, StartTlsNotOfferedOrBrokenFailsTheConnection) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    ErrorKind kind;
    const char* text;
  };
  // The fixed tag A0001 works because the answered command is the first of its session. Bytes that
  // arrive along with the OK were sent unencrypted and must not be read as if TLS had covered
  // them, hence the protocol error. The 300 pause in the next case keeps its plain line apart from
  // the OK, so that it meets the TLS handshake instead. After PREAUTH the session is already
  // logged in, and STARTTLS is valid only before that.
  const Case cases[] = {
      {"greeting announces no STARTTLS", {"send:* OK [CAPABILITY IMAP4rev1 AUTH=PLAIN] hi\r\n", "sleep:2000"},
       ErrorKind::kRefused, "does not offer STARTTLS"},
      {"asked capabilities hold no STARTTLS",
       {"send:* OK hi\r\n", "recv", "send:* CAPABILITY IMAP4rev1\r\nA0001 OK done\r\n", "sleep:2000"},
       ErrorKind::kRefused, "does not offer STARTTLS"},
      {"STARTTLS refused", {"send:* OK [CAPABILITY IMAP4rev1 STARTTLS] hi\r\n", "recv", "send:A0001 NO not now\r\n",
                            "sleep:2000"},
       ErrorKind::kRefused, "STARTTLS"},
      {"plain bytes after the OK, before TLS",
       {"send:* OK [CAPABILITY IMAP4rev1 STARTTLS] hi\r\n", "recv",
        "send:A0001 OK begin\r\n* CAPABILITY IMAP4rev1 AUTH=PLAIN\r\n", "sleep:2000"},
       ErrorKind::kProtocol, "before TLS"},
      {"no TLS after the OK", {"send:* OK [CAPABILITY IMAP4rev1 STARTTLS] hi\r\n", "recv", "send:A0001 OK begin\r\n",
                               "sleep:300", "send:* OK this is not TLS\r\n", "sleep:2000"},
       ErrorKind::kTransient, "TLS"},
      {"logged in before STARTTLS", {"send:* PREAUTH [CAPABILITY IMAP4rev1 STARTTLS] hi\r\n", "sleep:2000"},
       ErrorKind::kRefused, "PREAUTH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultServer server(c.steps);
    ASSERT_TRUE(server.Running());
    Endpoint endpoint = FaultEndpoint(server.Port());
    endpoint.startTls = true;
    auto client = NewImapSession();
    Status connected = client->Connect(endpoint);
    EXPECT_EQ(connected.kind(), c.kind) << connected.message();
    EXPECT_NE(connected.message().find(c.text), std::string::npos) << connected.message();
    EXPECT_EQ(client->State(), ImapState::kDisconnected);
  }
}

TEST_F(ImapClientTest, NoListenerIsATransientFailure) {
  // Two ways of having no service are covered: a port where nothing is expected to listen, and a
  // listener that closes before it sends a greeting. Both count as transient, so neither is taken
  // for a refusal by the server.
  FaultServer closing({"close"});
  ASSERT_TRUE(closing.Running());
  auto client = NewImapSession();
  Status connected = client->Connect(FaultEndpoint(1));
  EXPECT_EQ(connected.kind(), ErrorKind::kTransient);
  EXPECT_NE(connected.message().find("127.0.0.1:1"), std::string::npos) << connected.message();
  EXPECT_EQ(client->Connect(FaultEndpoint(closing.Port())).kind(), ErrorKind::kTransient);
}

// The faults a real server does not make, each from a scripted server.
TEST_F(ImapClientTest, BrokenServersEndTheSessionWithTheRightKind) {
  // These steps answer CAPABILITY, LOGIN and SELECT, and the last "recv" takes the FETCH, so each
  // tail begins exactly where the fetch waits for its answer. The greeting names no capabilities,
  // which is why the CAPABILITY exchange has to be there.
  const std::string loggedIn[] = {"send:* OK ready\\r\\n", "recv", "send:* CAPABILITY IMAP4rev1\\r\\n{tag} OK\\r\\n",
                                  "recv", "send:{tag} OK logged in\\r\\n", "recv",
                                  "send:* 1 EXISTS\\r\\n{tag} OK [READ-WRITE] selected\\r\\n", "recv"};
  auto script = [&](std::vector<std::string> tail) {
    std::vector<std::string> steps(std::begin(loggedIn), std::end(loggedIn));
    steps.insert(steps.end(), tail.begin(), tail.end());
    return steps;
  };
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    ErrorKind kind;
    const char* text;
  };
  // A connection that breaks off or goes silent is transient, while bytes that cannot be a right
  // answer are a protocol error. The first case announces a literal of 100 bytes and closes after
  // a few of them, so the partial header must not come back as a result. The sleeps keep the other
  // connections open, so that the client has to end the session by itself.
  const Case cases[] = {
      {"cut mid-literal", script({"send:* 1 FETCH (UID 7 BODY[HEADER] {100}\\r\\nSubject: cut", "close"}),
       ErrorKind::kTransient, "closed the connection"},
      {"garbage", script({"send:\\x00\\xff\\xfe garbage\\r\\n", "sleep:3000"}), ErrorKind::kProtocol, "broke the protocol"},
      {"silence", script({"sleep:3000"}), ErrorKind::kTransient, "no answer"},
      {"answer to another command", script({"send:A0999 OK done\\r\\n", "sleep:3000"}), ErrorKind::kProtocol, "A0999"},
      {"mistyped FETCH item", script({"send:* 1 FETCH (UID seven)\\r\\n{tag} OK\\r\\n", "sleep:3000"}),
       ErrorKind::kProtocol, "FETCH"},
      {"a line that never ends", script({"send:* 1 FETCH (UID 7 FLAGS (", "many:70000:x", "sleep:3000"}),
       ErrorKind::kProtocol, "longer than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FaultServer server(c.steps);
    ASSERT_TRUE(server.Running());
    auto client = NewImapSession();
    ASSERT_TRUE(client->Connect(FaultEndpoint(server.Port(), 500)).ok());
    ASSERT_TRUE(client->Login("u", Secret("p")).ok());
    ASSERT_TRUE(client->Select(u"INBOX").ok());
    Result<std::vector<FetchedMessage>> fetched = client->Fetch(MessageSet::Uid(7), kFetchHeader);
    EXPECT_EQ(fetched.kind(), c.kind) << fetched.message();
    EXPECT_NE(fetched.message().find(c.text), std::string::npos) << fetched.message();
    EXPECT_EQ(client->State(), ImapState::kDisconnected);
  }
}

// A listing answer as it may reach us: cut anywhere, plain lines between odd ones (lower case,
// a literal, unasked data, untagged news). Every message comes out whole and in order, and the
// news is taken too.
TEST_F(ImapClientTest, ListingAnswerCutAnywhereIsReadWhole) {
  // The doubled escapes are resolved by the scripted server, so \Seen goes out with a single
  // backslash. In the third message {4} covers a, b, CR and LF, and the parenthesis after them
  // closes the item list. Message 9 was not asked for and must not appear in the result, while the
  // EXISTS line in the middle must not break the listing off.
  const std::string answer =
      "* 1 FETCH (UID 5 FLAGS (\\\\Seen) RFC822.SIZE 10)\\r\\n"
      "* 2 fetch (uid 6 flags () rfc822.size 20)\\r\\n"
      "* 3 FETCH (UID 7 FLAGS (\\\\Deleted) RFC822.SIZE 30 BODY[HEADER] {4}\\r\\nab\\r\\n)\\r\\n"
      "* 4 EXISTS\\r\\n"
      "* 9 FETCH (UID 99 FLAGS (\\\\Seen))\\r\\n"
      "* 4 FETCH (UID 8 FLAGS (\\\\Seen \\\\Recent) RFC822.SIZE 40)\\r\\n";
  for (const std::string& sending : {"send:" + answer, "drip:1:" + answer}) {
    SCOPED_TRACE(sending.substr(0, 4));
    FaultServer server({"send:* OK [CAPABILITY IMAP4rev1] ready\\r\\n", "recv", "send:{tag} OK logged in\\r\\n",
                        "recv", "send:* 3 EXISTS\\r\\n{tag} OK [READ-WRITE] selected\\r\\n", "recv", sending,
                        "send:{tag} OK fetched\\r\\n", "recv", "send:* BYE\\r\\n{tag} OK bye\\r\\n"});
    ASSERT_TRUE(server.Running());
    auto client = NewImapSession();
    ASSERT_TRUE(client->Connect(FaultEndpoint(server.Port())).ok());
    ASSERT_TRUE(client->Login("u", Secret("p")).ok());
    ASSERT_TRUE(client->Select(u"INBOX").ok());
    // The range goes up to 4 although SELECT reported 3 messages; the fourth is announced only
    // within the answer.
    Result<std::vector<FetchedMessage>> fetched = client->Fetch(MessageSet::Numbers(1, 4), kFetchUid | kFetchFlags | kFetchSize);
    ASSERT_TRUE(fetched.ok()) << fetched.message();
    ASSERT_EQ(fetched->size(), 4u);
    const std::uint32_t uids[] = {5, 6, 7, 8};
    const bool seen[] = {true, false, false, true};
    for (std::size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const FetchedMessage& message = (*fetched)[i];
      EXPECT_EQ(message.sequence, i + 1);
      EXPECT_EQ(message.uid, uids[i]);
      EXPECT_EQ(message.size, 10 * (i + 1));
      EXPECT_TRUE(message.hasFlags);
      EXPECT_EQ(message.flags.seen(), seen[i]);
    }
    EXPECT_TRUE((*fetched)[2].flags.deleted());
    // SELECT gave 3, so a 4 here can only come from the EXISTS line that arrived between the
    // fetched messages.
    EXPECT_EQ(client->Selected().exists, 4u);
    EXPECT_TRUE(client->Logout().ok());
  }
}

TEST_F(ImapClientTest, GreetingsOtherThanOkOrPreauth) {
  struct Case {
    const char* greeting;
    ErrorKind kind;
    ImapState state;
  };
  // BYE is the server's own refusal, so it is kept apart from a greeting that is not IMAP at all,
  // such as that of a POP3 server. PREAUTH is accepted here and skips the login, because this
  // endpoint does not demand STARTTLS.
  const Case cases[] = {
      {"send:* BYE too many connections\\r\\n", ErrorKind::kRefused, ImapState::kDisconnected},
      {"send:* PREAUTH welcome back\\r\\n", ErrorKind::kNone, ImapState::kAuthenticated},
      {"send:+OK POP3 ready\\r\\n", ErrorKind::kProtocol, ImapState::kDisconnected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.greeting);
    FaultServer server({c.greeting, "sleep:2000"});
    ASSERT_TRUE(server.Running());
    auto client = NewImapSession();
    Status connected = client->Connect(FaultEndpoint(server.Port()));
    EXPECT_EQ(connected.kind(), c.kind) << connected.message();
    EXPECT_EQ(client->State(), c.state);
  }
}

}  // namespace
}  // namespace bf::mail

// A mailbox the size of an ordinary long-kept one, checked by the real engine against a real
// Dovecot. Apart from the other mail checks: filling it is most of the time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/store/scramble.h"
#include "tests/checking/checking_sandbox.h"
#include "tests/support/mailserver/mail_server_fixture.h"

namespace {

using bf::testing::CheckingSandbox;
using bf::testing::MailServer;
using Texts = std::vector<std::u16string>;

constexpr const char* kPassword = "pass-word";

// A mailbox emptied by another client down to a few messages between two checks: the counts,
// the lists and the new-mail figure follow, and no message is taken for new.
TEST(MailboxScale, ShrinkingFromHundredThousandToTen) {
  MailServer& server = bf::testing::SharedMailServer();
  ASSERT_TRUE(server.Running()) << server.Error();
  const std::string user = "shrinking";
  ASSERT_TRUE(server.AddUser(user, kPassword)) << server.Error();
  CheckingSandbox box;
  constexpr int kFull = 100000;
  constexpr int kFillChunk = 10000;  // what the fixture writes within its time limit
  for (int filled = 0; filled < kFull; filled += kFillChunk) ASSERT_TRUE(server.Fill(user, kFillChunk));
  box.AddAccount("imap", "IMAP4", server.Host(), server.ImapPort(), user, kPassword, 10);
  box.AddAccount("pop3", "POP3", server.Host(), server.Pop3Port(), user, kPassword, 10);
  auto check = [&](const char* account) {
    const auto result = box.RunFull({"INSTANTCHECK", box.Identifier(account)}, {{"TZ", "UTC"}}, 300);
    ASSERT_EQ(result.exitCode, 0) << result.errors;
  };
  auto number = [&](const char* account, const char* name) { return box.ReadInteger(CheckingSandbox::Account(account), name); };
  auto list = [&](const char* account, const char* name) {
    return ostrel::store::SplitList(box.ReadString(CheckingSandbox::Account(account), name));
  };
  for (const char* account : {"imap", "pop3"}) {
    SCOPED_TRACE(account);
    check(account);
    EXPECT_EQ(number(account, "Status"), 0);
    EXPECT_EQ(number(account, "TotalCount"), kFull);
    EXPECT_EQ(number(account, "NewItemsCount"), kFull);
    EXPECT_EQ(list(account, "FullUidList").size(), kFull + 1u);
  }

  // Keep the five oldest and the five newest messages; file names sort in delivery order.
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (const char* sub : {"cur", "new"})
    for (const auto& file : fs::directory_iterator(server.Dir() + "/mail/" + user + "/" + sub))
      files.push_back(file.path());
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
  ASSERT_EQ(files.size(), static_cast<std::size_t>(kFull));
  for (std::size_t i = 5; i + 5 < files.size(); ++i) fs::remove(files[i]);

  const Texts subjects{u"Message 10000", u"Message 9999", u"Message 9998", u"Message 9997", u"Message 9996",
                       u"Message 5",     u"Message 4",    u"Message 3",    u"Message 2",    u"Message 1", u""};
  for (const char* account : {"imap", "pop3"}) {
    SCOPED_TRACE(account);
    check(account);
    EXPECT_EQ(number(account, "Status"), 0);
    EXPECT_EQ(number(account, "TotalCount"), 10);
    EXPECT_EQ(number(account, "NewItemsCount"), 0);
    // IMAP4 reads the server's flags; POP3 counts as unread only what is new.
    EXPECT_EQ(number(account, "UnreadCount"), std::string(account) == "imap" ? 10 : 0);
    EXPECT_EQ(list(account, "FullUidList").size(), 11u);
    EXPECT_EQ(list(account, "MailSubject"), subjects);
    EXPECT_EQ(list(account, "Uid").size(), 11u);
    EXPECT_EQ(list(account, "MD5").size(), 11u);
  }
  EXPECT_EQ(list("pop3", "Uid")[0].substr(0, 3), u"10 ");
  Texts unread(10, u"Unread");
  unread.push_back(u"");
  EXPECT_EQ(list("imap", "MailIsRead"), unread);
}

}  // namespace

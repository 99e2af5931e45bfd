// The account commands, run through the real engine against a private store.
#include <gtest/gtest.h>

#include "platform/text/utf.h"
#include "tests/support/engine_sandbox.h"
#include "tests/support/store_answers.h"

namespace {

using bf::testing::EngineSandbox;

// Each test gets a new fixture object and with it a new sandbox, so no test sees accounts another
// one added. Commands go through Engine and are judged by their reply; box reads or plants stored
// values directly where the reply does not show them.
class AccountCommands : public ::testing::Test {
 protected:
  EngineSandbox box;

  std::string Engine(const std::vector<std::string>& arguments) { return box.Run(arguments); }
  std::string Account(const std::string& name) { return "ServerList\\" + name; }
  // UPDATESERVER with the given operands 3 to 18 (14 and 15 unread).
  std::string Update(const std::string& name, const std::vector<std::string>& fields) {
    // The leading "?" is not part of the value: "?acc" reaches the account "acc". It also lets an
    // operand be empty, as a bare "?" does in the tests below.
    std::vector<std::string> arguments{"UPDATESERVER", "?" + name};
    for (const auto& field : fields) arguments.push_back("?" + field);
    return Engine(arguments);
  }
  // Index i here is operand i + 3, so "x14" and "x15" at 11 and 12 are the two operands the
  // command must ignore. Tests change single entries by index, so the order matters.
  static std::vector<std::string> Fields() {
    return {"mail.example.org", "IMAP4", "143", "ann", "secret", "10", "out", "pre", "0",
            "INBOX", "yes", "x14", "x15", "client", "Play", "AutoRead"};
  }
};

TEST_F(AccountCommands, IdentifiersCountUpFromHighestRemaining) {
  EXPECT_EQ(Engine({"ADDSERVER", "first"}), "OK");
  EXPECT_EQ(Engine({"ADDSERVER", "second"}), "OK");
  EXPECT_EQ(Engine({"GETID", "first"}), "0");
  EXPECT_EQ(Engine({"GETID", "second"}), "1");
  EXPECT_EQ(Engine({"REMOVESERVER", "first"}), "OK");
  Engine({"ADDSERVER", "third"});
  // The freed 0 is not handed out again: "second" still holds 1, so the next number is 2.
  EXPECT_EQ(Engine({"GETID", "third"}), "2");
  // Adding a name again gives it a new number, its old one counting.
  Engine({"ADDSERVER", "third"});
  EXPECT_EQ(Engine({"GETID", "third"}), "3");
}

TEST_F(AccountCommands, AddServerWritesPlaceholders) {
  Engine({"ADDSERVER", "acc"});
  // Every field is followed by a tab, the last one too, and empty fields keep their place.
  EXPECT_EQ(Engine({"GETSERVER", "acc"}),
            "IP-ADDRESS\tIMAP4\t143\tUserId\tPassword\t10\t\t\t0\tinbox\t\ttrue\ttrue\t0\t\tPlay\tAutoRead\t");
  // The reply above does not show these two texts, so they are read from the store itself.
  EXPECT_EQ(box.ReadString(Account("acc"), "ShowTotalCount"), u"total");
  EXPECT_EQ(box.ReadString(Account("acc"), "ShowUnreadCount"), u"unread");
  // An empty name is answered with OK but adds nothing, as the listing shows.
  EXPECT_EQ(Engine({"ADDSERVER", "?"}), "OK");
  EXPECT_EQ(Engine({"LISTSERVERS"}), "acc");
}

TEST_F(AccountCommands, UpdateServerStoresOperandsAndSkips14And15) {
  Engine({"ADDSERVER", "acc"});
  EXPECT_EQ(Update("acc", Fields()), "OK");
  EXPECT_EQ(Engine({"GETSERVER", "acc"}),
            "mail.example.org\tIMAP4\t143\tann\tsecret\t10\tout\tpre\t0\tINBOX\tyes\ttrue\ttrue\t0\tclient\tPlay\tAutoRead\t");
  // The update replaces the placeholder "total" with "true", not with the ignored operand "x14".
  EXPECT_EQ(box.ReadString(Account("acc"), "ShowTotalCount"), u"true");
}

TEST_F(AccountCommands, UpdateServerReadsNumbersLeniently) {
  auto fields = Fields();
  fields[2] = "995x";
  fields[5] = "abc";
  Update("acc", fields);
  // "995x" keeps its leading digits, and "abc" has none and becomes 0; neither makes the command
  // fail.
  EXPECT_EQ(box.ReadInteger(Account("acc"), "Port"), 995);
  EXPECT_EQ(box.ReadInteger(Account("acc"), "RetrieveCount"), 0);
  // An account first made by UPDATESERVER has no Identifier.
  EXPECT_FALSE(box.ValueExists(Account("acc"), "Identifier"));
}

TEST_F(AccountCommands, UpdateServerClearsStoredListsOnlyWhenConnectionSettingsChange) {
  struct Change {
    std::size_t field;  // index into Fields()
    std::string value;
    bool clears;
  };
  // Texts are compared exactly, so "inbox" for "INBOX" and "Secret" for "secret" clear the lists.
  // The port is compared as a number: "0x8F" is 143, the value already stored, and clears nothing.
  const Change changes[] = {
      {14, "NoSound", false}, {6, "elsewhere", false}, {9, "inbox", true},
      {0, "other.example.org", true}, {2, "0x8F", false}, {2, "144", true}, {5, "11", true}, {8, "1", true}, {4, "Secret", true},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.field);
    // Puts the account back to the same settings in each round. The lists are planted after this
    // call because undoing the previous round's change may itself clear them.
    Update("acc", Fields());
    for (const char* list : {"Uid", "MD5", "FullUidList", "MailSubject"}) box.WriteString(Account("acc"), list, u"kept");
    auto fields = Fields();
    fields[change.field] = change.value;
    Update("acc", fields);
    EXPECT_EQ(box.ReadString(Account("acc"), "Uid"), change.clears ? u"" : u"kept");
    EXPECT_EQ(box.ReadString(Account("acc"), "FullUidList"), change.clears ? u"" : u"kept");
    // The subjects stay even when the connection settings change; only the lists checked above are
    // emptied.
    EXPECT_EQ(box.ReadString(Account("acc"), "MailSubject"), u"kept");
  }
}

TEST_F(AccountCommands, GetServerOfUnknownNameIsEmpty) {
  EXPECT_EQ(Engine({"GETSERVER", "nobody"}), "");
  // An unknown name reads 0, which is also the number of the first account, so this reply does not
  // prove that an account exists.
  EXPECT_EQ(Engine({"GETID", "nobody"}), "0");
  // The reads left an empty key, which is listed.
  EXPECT_EQ(Engine({"LISTSERVERS"}), "nobody");
}

TEST_F(AccountCommands, ListServersInStoreOrder) {
  EXPECT_EQ(Engine({"LISTSERVERS"}), "");
  Engine({"ADDSERVER", "b"});
  Engine({"ADDSERVER", "A"});
  // "A" was added last but is listed first, so the order is that of the names and not of their
  // creation.
  EXPECT_EQ(Engine({"LISTSERVERS"}), "A\tb");
}

TEST_F(AccountCommands, RenameKeepsEverythingAndRefusesTakenNames) {
  Engine({"ADDSERVER", "old"});
  Engine({"ADDSERVER", "taken"});
  box.WriteString(Account("old"), "Uid", u"1");
  EXPECT_EQ(Engine({"RENAMESERVER", "old", "new"}), "OK");
  EXPECT_EQ(Engine({"LISTSERVERS"}), "new\ttaken");
  // The number and the stored lists move with the account; a rename built from a new ADDSERVER
  // would hand out a new number.
  EXPECT_EQ(Engine({"GETID", "new"}), "0");
  EXPECT_EQ(box.ReadString(Account("new"), "Uid"), u"1");

  // The target collides with "taken" although the letter case differs.
  EXPECT_EQ(Engine({"RENAMESERVER", "new", "TAKEN"}), "FAIL");
  EXPECT_EQ(Engine({"RENAMESERVER", "new", "?"}), "FAIL");
  // An empty old name renames nothing and still gives OK, but the new name is checked all the
  // same, so a taken one gives FAIL.
  EXPECT_EQ(Engine({"RENAMESERVER", "?", "free"}), "OK");
  EXPECT_EQ(Engine({"RENAMESERVER", "?", "taken"}), "FAIL");
  EXPECT_EQ(Engine({"LISTSERVERS"}), "new\ttaken");
}

TEST_F(AccountCommands, RemoveServerWithoutNameRemovesNothing) {
  Engine({"ADDSERVER", "acc"});
  // The empty name must not be resolved to the account list itself, or every account would go with
  // it.
  EXPECT_EQ(Engine({"REMOVESERVER", "?"}), "OK");
  EXPECT_EQ(Engine({"LISTSERVERS"}), "acc");
  EXPECT_EQ(Engine({"REMOVESERVER", "acc"}), "OK");
  EXPECT_EQ(Engine({"LISTSERVERS"}), "");
}

TEST_F(AccountCommands, ClearAllDeletesTheTreeAndTheNextRunRestoresDefaults) {
  Engine({"ADDSERVER", "acc"});
  Engine({"ADDQUEUE", "0"});
  EXPECT_EQ(Engine({"CLEARALL"}), "OK");
  for (const char* key : {"Queue", "ServerList", "Settings", "Transfer"})
    EXPECT_FALSE(bf::testing::Present(box.Store().KeyExists({u"Software", u"Brindlefold", u"Ostrel", bf::text::U16(key)})))
        << key;
  EXPECT_EQ(Engine({"LISTSERVERS"}), "");
  EXPECT_EQ(box.ReadInteger("Settings", "Timeout"), 5);
}

}  // namespace

// The lookups other commands use, run in this process against a private store.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "engine/accounts/account_records.h"
#include "engine/store/engine_store.h"

namespace ostrel::accounts {
namespace {

class AccountLookup : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Before the first store operation of the process, which fixes the database path.
    static std::string folder = [] {
      std::string pattern = "/tmp/bf-lookup-XXXXXX";
      if (!::mkdtemp(pattern.data())) return std::string("/tmp");
      return pattern;
    }();
    ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  }
  void SetUp() override { store::DeleteKey(kServerList); }

  static void Account(std::u16string_view name, std::int32_t identifier) {
    store::WriteString(u"Address", u"host", kServerList, name);
    store::WriteInteger(u"Identifier", identifier, kServerList, name);
  }
};

TEST_F(AccountLookup, IdentifierNamesTheLastListedAccountWithIt) {
  Account(u"b", 4);
  Account(u"a", 4);
  Account(u"c", 5);
  EXPECT_EQ(AccountByIdentifier(u"4"), u"b");  // listed a, b, c
  EXPECT_EQ(AccountByIdentifier(u"5"), u"c");
  EXPECT_EQ(AccountByIdentifier(u"6"), u"");
}

TEST_F(AccountLookup, EmptyOrNonNumericIdentifierMeansZero) {
  Account(u"zero", 0);
  Account(u"one", 1);
  store::WriteString(u"Address", u"host", kServerList, u"none");  // no Identifier: reads as 0
  EXPECT_EQ(AccountByIdentifier(u""), u"zero");
  EXPECT_EQ(AccountByIdentifier(u"x"), u"zero");
  store::DeleteKey(kServerList, u"zero");
  EXPECT_EQ(AccountByIdentifier(u""), u"none");
}

TEST_F(AccountLookup, KeysWithoutAddressAreNoAccounts) {
  Account(u"acc", 0);
  (void)store::ReadInteger(u"Identifier", kServerList, u"zed");  // leaves an empty key listed after acc
  store::WriteInteger(u"Identifier", 9, kServerList, u"zz");     // an Identifier but no Address
  EXPECT_EQ(AccountByIdentifier(u"0"), u"acc");
  EXPECT_EQ(AccountByIdentifier(u"9"), u"");
  EXPECT_EQ(NextIdentifier(), 1);
  store::DeleteKey(kServerList, u"acc");
  EXPECT_EQ(AccountByIdentifier(u"0"), u"");
  EXPECT_EQ(NextIdentifier(), 0);
}

TEST_F(AccountLookup, NextIdentifierIsHighestPlusOne) {
  EXPECT_EQ(NextIdentifier(), 0);
  Account(u"a", 3);
  Account(u"b", 1);
  EXPECT_EQ(NextIdentifier(), 4);
}

TEST_F(AccountLookup, ExistenceNeedsAnAddressListingOnlyAKey) {
  (void)store::ReadString(u"Address", kServerList, u"ghost");  // a read leaves the key behind
  EXPECT_FALSE(AccountExists(u"ghost"));
  EXPECT_TRUE(AccountListed(u"ghost"));
  EXPECT_FALSE(AccountListed(u"GHOST"));  // exact, letter case included
  EXPECT_FALSE(AccountExists(u""));
  EXPECT_FALSE(AccountExists(u"absent"));
  EXPECT_FALSE(AccountListed(u"absent"));
}

TEST_F(AccountLookup, ReadAccountOfMissingAccountIsEmpty) {
  const TServerParams params = ReadAccount(u"absent");
  EXPECT_EQ(params.Address, u"");
  EXPECT_EQ(params.ShowTotalCount, u"");
  EXPECT_EQ(params.Port, 0);
}

}  // namespace
}  // namespace ostrel::accounts

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/os/atomic_file.h"
#include "platform/store/registry.h"
#include "tests/store/faulty_vfs.h"

#include <sqlite3.h>

using bf::store::KeyPath;
using bf::store::Registry;
using bf::store::Value;

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/bf-registry-XXXXXX";
    m_folder = ::mkdtemp(pattern);
    m_path = m_folder + "/sub/registry.sqlite3";
  }
  void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }
  std::string m_folder, m_path;
};

const KeyPath kBase{u"Software", u"Test"};

KeyPath Below(std::initializer_list<std::u16string> names) {
  KeyPath path = kBase;
  path.insert(path.end(), names);
  return path;
}

}  // namespace

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheFirstSpelling) {
  Registry store(m_path);
  ASSERT_TRUE(store.SetValue(Below({u"ServerList", u"MyAcc"}), u"Address", Value::String(u"a")));
  ASSERT_TRUE(store.SetValue(Below({u"SERVERLIST", u"myacc"}), u"ADDRESS", Value::String(u"b")));
  EXPECT_EQ(store.SubKeys(Below({u"serverlist"}), false), std::vector<std::u16string>{u"MyAcc"});
  const auto values = store.Values(Below({u"ServerList", u"MYACC"}));
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].name, u"Address");
  EXPECT_EQ(values[0].value.AsString(), u"b");
  // MailboxSize and MailBoxSize are one value.
  store.SetValue(kBase, u"MailboxSize", Value::Integer(1));
  store.SetValue(kBase, u"MailBoxSize", Value::Integer(2));
  EXPECT_EQ(store.GetValue(kBase, u"mailboxsize", false)->AsInteger(), 2);
}

TEST_F(RegistryTest, SubKeysEnumerateByUpperCasedNames) {
  Registry store(m_path);
  for (const auto* name : {u"b", u"a_b", u"AB", u"a", u"\u00e9t\u00e9", u"Z", u"_x", u"10", u"9"})
    store.CreateKey(Below({name}));
  // "_" (0x5F) sorts after the upper-case letters, so "a_b" follows "AB".
  const std::vector<std::u16string> expected{u"10", u"9", u"a", u"AB", u"a_b", u"b", u"Z", u"_x", u"\u00e9t\u00e9"};
  EXPECT_EQ(store.SubKeys(kBase, false), expected);
}

TEST_F(RegistryTest, KindsStayApart) {
  Registry store(m_path);
  store.SetValue(kBase, u"s", Value::String(u"12"));
  store.SetValue(kBase, u"i", Value::Integer(-5));
  store.SetValue(kBase, u"b", Value::Binary(std::string(8, '\x01')));
  EXPECT_EQ(store.GetValue(kBase, u"s", false)->AsInteger(), std::nullopt);
  EXPECT_EQ(store.GetValue(kBase, u"i", false)->AsString(), std::nullopt);
  EXPECT_EQ(store.GetValue(kBase, u"i", false)->AsInteger(), -5);
  // Any unit sequence survives, lone surrogates included.
  const std::u16string odd{char16_t(0xD800), u'a', char16_t(0)};
  store.SetValue(kBase, u"odd", Value::String(odd));
  EXPECT_EQ(store.GetValue(kBase, u"odd", false)->AsString(), odd);
}

TEST_F(RegistryTest, ReadsCreateKeysOnlyWhenAsked) {
  Registry store(m_path);
  EXPECT_FALSE(store.GetValue(Below({u"Missing"}), u"x", false));
  EXPECT_FALSE(store.KeyExists(Below({u"Missing"})));
  EXPECT_FALSE(store.GetValue(Below({u"Made"}), u"x", true));
  EXPECT_TRUE(store.KeyExists(Below({u"Made"})));
  EXPECT_TRUE(store.SubKeys(Below({u"Made2", u"Sub"}), true).empty());
  EXPECT_TRUE(store.KeyExists(Below({u"Made2", u"Sub"})));
}

TEST_F(RegistryTest, MoveKeyCopiesTheTreeWithKindsAndFollowsTheResultRule) {
  Registry store(m_path);
  store.SetValue(Below({u"old"}), u"s", Value::String(u"text"));
  store.SetValue(Below({u"old"}), u"i", Value::Integer(7));
  store.SetValue(Below({u"old", u"child", u"grandchild"}), u"b", Value::Binary("12345678"));
  store.CreateKey(Below({u"taken"}));

  EXPECT_FALSE(store.MoveKey(kBase, u"old", u"TAKEN"));
  EXPECT_TRUE(store.KeyExists(Below({u"old"})));
  EXPECT_TRUE(store.MoveKey(kBase, u"nothing", u"free"));
  EXPECT_FALSE(store.KeyExists(Below({u"free"})));

  EXPECT_TRUE(store.MoveKey(kBase, u"old", u"new"));
  EXPECT_FALSE(store.KeyExists(Below({u"old"})));
  EXPECT_EQ(store.GetValue(Below({u"new"}), u"s", false)->AsString(), u"text");
  EXPECT_EQ(store.GetValue(Below({u"new"}), u"i", false)->AsInteger(), 7);
  const auto binary = store.GetValue(Below({u"new", u"child", u"grandchild"}), u"b", false);
  ASSERT_TRUE(binary);
  EXPECT_EQ(binary->kind, bf::store::ValueKind::Binary);
  EXPECT_EQ(binary->data, "12345678");
}

TEST_F(RegistryTest, DeleteKeyRemovesTheWholeTreeAndTellsWhetherItExisted) {
  Registry store(m_path);
  store.SetValue(Below({u"k", u"a", u"b"}), u"v", Value::Integer(1));
  EXPECT_TRUE(store.DeleteKey(Below({u"K"})));
  EXPECT_FALSE(store.KeyExists(Below({u"k"})));
  EXPECT_FALSE(store.DeleteKey(Below({u"k"})));
  // A recreated key does not inherit anything.
  store.CreateKey(Below({u"k", u"a"}));
  EXPECT_TRUE(store.Values(Below({u"k", u"a", u"b"})).empty());
  EXPECT_TRUE(store.SubKeys(Below({u"k", u"a"}), false).empty());
}

TEST_F(RegistryTest, FileAndFolderArePrivate) {
  Registry store(m_path);
  store.SetValue(kBase, u"x", Value::Integer(1));
  struct stat file{}, folder{};
  ASSERT_EQ(::stat(m_path.c_str(), &file), 0);
  ASSERT_EQ(::stat((m_folder + "/sub").c_str(), &folder), 0);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(RegistryTest, AFileThatIsNoDatabaseIsLeftAloneAndReadsFallBack) {
  ::mkdir((m_folder + "/sub").c_str(), 0700);
  const std::string garbage(5000, 'x');
  ASSERT_TRUE(bf::os::WriteFileAtomically(m_path, garbage));
  Registry store(m_path);
  EXPECT_FALSE(store.SetValue(kBase, u"x", Value::Integer(1)));
  EXPECT_FALSE(store.GetValue(kBase, u"x", true));
  EXPECT_TRUE(store.SubKeys(kBase, true).empty());
  std::string after;
  ASSERT_TRUE(bf::os::ReadWholeFile(m_path, after));
  EXPECT_EQ(after, garbage);
}

TEST_F(RegistryTest, AtomicallyRollsBackWhenTheWorkFails) {
  Registry store(m_path);
  store.SetValue(kBase, u"n", Value::Integer(1));
  EXPECT_THROW(store.Atomically([&] {
    store.SetValue(kBase, u"n", Value::Integer(2));
    throw std::runtime_error("stop");
  }),
               std::runtime_error);
  EXPECT_EQ(store.GetValue(kBase, u"n", false)->AsInteger(), 1);
}

TEST_F(RegistryTest, ConcurrentProcessesLoseNoIncrement) {
  constexpr int kProcesses = 8, kRounds = 200;
  { Registry(m_path).SetValue(kBase, u"n", Value::Integer(0)); }
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      Registry store(m_path);
      for (int i = 0; i < kRounds; ++i) {
        const bool ok = store.Atomically([&] {
          const auto n = store.GetValue(kBase, u"n", false)->AsInteger().value_or(-1);
          store.SetValue(kBase, u"n", Value::Integer(n + 1));
        });
        if (!ok) ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(Registry(m_path).GetValue(kBase, u"n", false)->AsInteger(), kProcesses * kRounds);
}

// A read group that must write after another engine committed past the group's first read:
// the old snapshot can never write, so the group runs again on the new data and both engines'
// changes stay, with no failure told.
TEST_F(RegistryTest, AReadGroupThatMustWriteAfterAnotherEnginesCommitKeepsBothChanges) {
  struct Case {
    const char* name;
    std::function<void(Registry&)> write;
    std::function<bool(Registry&)> written;
  };
  const std::vector<Case> cases{
      {"a read that creates its key",
       [](Registry& store) { store.GetValue(Below({u"Missing"}), u"v", true); },
       [](Registry& store) { return store.KeyExists(Below({u"Missing"})); }},
      {"a value set",
       [](Registry& store) { store.SetValue(kBase, u"mine", Value::Integer(7)); },
       [](Registry& store) { return store.GetValue(kBase, u"mine", false).value_or(Value()).AsInteger() == 7; }},
      {"a listing that creates its key",
       [](Registry& store) { store.SubKeys(Below({u"Empty"}), true); },
       [](Registry& store) { return store.KeyExists(Below({u"Empty"})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::system(("rm -rf '" + m_folder + "/sub'").c_str());
    Registry group(m_path), other(m_path);
    ASSERT_TRUE(other.SetValue(kBase, u"theirs", Value::Integer(0)));
    int round = 0;
    std::int32_t seen = -1;
    ::testing::internal::CaptureStderr();
    const bool ok = group.Reading([&] {
      seen = group.GetValue(kBase, u"theirs", false)->AsInteger().value_or(-1);
      if (round++ == 0) other.SetValue(kBase, u"theirs", Value::Integer(1));
      c.write(group);
    });
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ok);
    EXPECT_EQ(told, "");
    EXPECT_EQ(seen, 1) << "the group's results come from the data it wrote on";
    EXPECT_TRUE(c.written(group));
    EXPECT_EQ(Registry(m_path).GetValue(kBase, u"theirs", false).value_or(Value()).AsInteger(), 1);
  }
}

// Fail the Nth write, sync or truncate of a multi-value change, for every N until the change
// meets no fault: each time the file opens, passes SQLite's integrity check and holds either
// the whole old state or the whole new one.
TEST_F(RegistryTest, AChangeCutByAnIoFaultIsAllOldOrAllNew) {
  bf::testing::RegisterFaultyVfs();
  {
    Registry store(m_path);
    store.SetValue(kBase, u"a", Value::String(u"old a"));
    store.SetValue(kBase, u"b", Value::Integer(1));
    store.SetValue(Below({u"K", u"sub"}), u"v", Value::String(u"moved"));
  }
  std::string pristine;
  ASSERT_TRUE(bf::os::ReadWholeFile(m_path, pristine));
  int faults = 0;
  for (int failAt = 1; failAt < 500; ++failAt) {
    SCOPED_TRACE(failAt);
    ::unlink((m_path + "-wal").c_str());
    ::unlink((m_path + "-shm").c_str());
    ASSERT_TRUE(bf::os::WriteFileAtomically(m_path, pristine, 0600));
    bf::testing::ArmFault(failAt);
    {
      Registry store(m_path, bf::testing::kFaultyVfs);
      store.Atomically([&] {
        store.SetValue(kBase, u"a", Value::String(u"new a"));
        store.SetValue(kBase, u"b", Value::Integer(2));
        store.MoveKey(kBase, u"K", u"L");
      });
    }
    const bool fired = bf::testing::FaultFired();
    bf::testing::ArmFault(0);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(db);

    Registry after(m_path);
    const auto a = after.GetValue(kBase, u"a", false)->AsString();
    const auto b = after.GetValue(kBase, u"b", false)->AsInteger();
    const bool moved = after.KeyExists(Below({u"L", u"sub"}));
    const bool isNew = a == u"new a";
    EXPECT_EQ(b, isNew ? 2 : 1);
    EXPECT_EQ(moved, isNew);
    EXPECT_NE(after.KeyExists(Below({u"K", u"sub"})), isNew);
    if (!fired) break;
    ++faults;
  }
  EXPECT_GT(faults, 3);
}

namespace {

// The store's line on standard error while work runs.
template <class Work>
std::string StoreMessages(Work work) {
  ::testing::internal::CaptureStderr();
  work();
  return ::testing::internal::GetCapturedStderr();
}

constexpr uid_t kOtherUser = 4242;

}  // namespace

// A store folder or file another user made or may change would let that user feed us a
// database (and read back what we write): refused, told, and left exactly as found.
TEST_F(RegistryTest, AStoreOthersCouldPlantIsRefusedAndLeftAlone) {
  struct Case {
    const char* name;
    std::function<void(const std::string& folder, const std::string& file)> plant;
    const char* reason;
  };
  const Case cases[] = {
      {"folder of another user", [](auto& folder, auto&) { ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0); },
       "belongs to another user"},
      {"folder open to all", [](auto& folder, auto&) { ASSERT_EQ(::chmod(folder.c_str(), 0777), 0); },
       "other users can write to the folder"},
      {"file of another user", [](auto&, auto& file) { ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherUser), 0); },
       "belongs to another user"},
      {"file writable by the group", [](auto&, auto& file) { ASSERT_EQ(::chmod(file.c_str(), 0620), 0); },
       "other users can write to the file"},
      {"file is a link", [](auto&, auto& file) {
         ASSERT_EQ(::rename(file.c_str(), (file + ".real").c_str()), 0);
         ASSERT_EQ(::symlink((file + ".real").c_str(), file.c_str()), 0);
       },
       "is not a plain file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::system(("rm -rf '" + m_folder + "/sub'").c_str());
    { Registry(m_path).SetValue(kBase, u"x", Value::Integer(1)); }
    c.plant(m_folder + "/sub", m_path);
    std::string before;
    ASSERT_TRUE(bf::os::ReadWholeFile(m_path, before));
    Registry store(m_path);
    const std::string told = StoreMessages([&] {
      EXPECT_FALSE(store.SetValue(kBase, u"x", Value::Integer(2)));
      EXPECT_FALSE(store.GetValue(kBase, u"x", false));
    });
    EXPECT_NE(told.find(m_path), std::string::npos) << told;
    EXPECT_NE(told.find(c.reason), std::string::npos) << told;
    std::string after;
    ASSERT_TRUE(bf::os::ReadWholeFile(m_path, after));
    EXPECT_EQ(after, before);
  }
}

TEST_F(RegistryTest, AnotherProgramsDatabaseIsRefusedBeforeAnyWrite) {
  struct Case {
    const char* name;
    const char* schema;
  };
  const Case cases[] = {
      {"other tables", "CREATE TABLE contacts(name TEXT); INSERT INTO contacts VALUES('ann');"},
      {"other schema version", "CREATE TABLE key(id); CREATE TABLE value(key); PRAGMA user_version=7;"},
      {"our version number, other tables", "CREATE TABLE notes(text); PRAGMA user_version=1;"},
      {"another program's id", "CREATE TABLE key(id); CREATE TABLE value(key); PRAGMA application_id=77; PRAGMA user_version=1;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::system(("rm -rf '" + m_folder + "/sub'").c_str());
    ASSERT_EQ(::mkdir((m_folder + "/sub").c_str(), 0700), 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.schema, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(::chmod(m_path.c_str(), 0600), 0);
    std::string before;
    ASSERT_TRUE(bf::os::ReadWholeFile(m_path, before));
    Registry store(m_path);
    const std::string told = StoreMessages([&] { EXPECT_FALSE(store.SetValue(kBase, u"x", Value::Integer(2))); });
    EXPECT_NE(told.find(m_path), std::string::npos) << told;
    std::string after;
    ASSERT_TRUE(bf::os::ReadWholeFile(m_path, after));
    EXPECT_EQ(after, before);
  }
}

TEST_F(RegistryTest, AWriteThatFailsIsToldWithTheStoreAndTheReason) {
  bf::testing::RegisterFaultyVfs();
  { Registry(m_path).SetValue(kBase, u"x", Value::Integer(1)); }
  Registry store(m_path, bf::testing::kFaultyVfs);
  ASSERT_TRUE(store.GetValue(kBase, u"x", false));
  bf::testing::ArmFault(1);
  const std::string told = StoreMessages([&] { EXPECT_FALSE(store.SetValue(kBase, u"x", Value::Integer(2))); });
  bf::testing::ArmFault(0);
  EXPECT_NE(told.find("The settings store " + m_path + " was not changed: disk I/O error"), std::string::npos) << told;
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
  EXPECT_EQ(Registry(m_path).GetValue(kBase, u"x", false)->AsInteger(), 1);
}

// An empty or relative HOME must not send the store to the current or temporary folder.
TEST(UserDatabasePath, HomeComesFromTheUserDatabaseWhenTheEnvironmentHasNone) {
  const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
  const std::string config = savedConfig ? savedConfig : "";
  ::unsetenv("XDG_CONFIG_HOME");
  const passwd* user = ::getpwuid(::geteuid());
  ASSERT_NE(user, nullptr);
  for (const char* home : {"", "relative/folder"}) {
    SCOPED_TRACE(home);
    ::setenv("HOME", home, 1);
    EXPECT_EQ(Registry::UserDatabasePath(), std::string(user->pw_dir) + "/.config/brindlefold/registry.sqlite3");
  }
  ::setenv("HOME", savedHome.c_str(), 1);
  if (savedConfig) ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
}

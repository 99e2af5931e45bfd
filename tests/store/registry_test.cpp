#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/os/atomic_file.h"
#include "platform/store/registry.h"
#include "tests/store/faulty_vfs.h"
#include "tests/support/own_file_system.h"
#include "tests/support/store_answers.h"

#include <sqlite3.h>

using bf::store::KeyPath;
using bf::store::Move;
using bf::store::Presence;
using bf::store::Registry;
using bf::store::Removal;
using bf::store::Value;
using bf::testing::Found;
using bf::testing::Present;
using bf::testing::Succeeded;

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/bf-registry-XXXXXX";
    m_folder = ::mkdtemp(pattern);
    m_path = m_folder + "/sub/registry.sqlite3";
  }
  void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }
  // The store file as it was, without a WAL or index left by the try before.
  bf::Status RestoreStore(const std::string& pristine) {
    ::unlink((m_path + "-wal").c_str());
    ::unlink((m_path + "-shm").c_str());
    return bf::os::WriteFileAtomically(m_path, pristine, 0600);
  }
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
  ASSERT_TRUE(Succeeded(store.SetValue(Below({u"ServerList", u"MyAcc"}), u"Address", Value::String(u"a"))));
  ASSERT_TRUE(Succeeded(store.SetValue(Below({u"SERVERLIST", u"myacc"}), u"ADDRESS", Value::String(u"b"))));
  EXPECT_EQ(Found(store.SubKeys(Below({u"serverlist"}), false)), std::vector<std::u16string>{u"MyAcc"});
  const auto values = Found(store.Values(Below({u"ServerList", u"MYACC"})));
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].name, u"Address");
  EXPECT_EQ(values[0].value.AsString(), u"b");
  // MailboxSize and MailBoxSize are one value.
  ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"MailboxSize", Value::Integer(1))));
  ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"MailBoxSize", Value::Integer(2))));
  EXPECT_EQ(Found(store.GetValue(kBase, u"mailboxsize", false))->AsInteger(), 2);
}

TEST_F(RegistryTest, SubKeysEnumerateByUpperCasedNames) {
  Registry store(m_path);
  for (const auto* name : {u"b", u"a_b", u"AB", u"a", u"\u00e9t\u00e9", u"Z", u"_x", u"10", u"9"})
    ASSERT_TRUE(Succeeded(store.CreateKey(Below({name}))));
  // "_" (0x5F) sorts after the upper-case letters, so "a_b" follows "AB".
  const std::vector<std::u16string> expected{u"10", u"9", u"a", u"AB", u"a_b", u"b", u"Z", u"_x", u"\u00e9t\u00e9"};
  EXPECT_EQ(Found(store.SubKeys(kBase, false)), expected);
}

TEST_F(RegistryTest, KindsStayApart) {
  Registry store(m_path);
  ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"s", Value::String(u"12"))));
  ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"i", Value::Integer(-5))));
  ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"b", Value::Binary(std::string(8, '\x01')))));
  EXPECT_EQ(Found(store.GetValue(kBase, u"s", false))->AsInteger(), std::nullopt);
  EXPECT_EQ(Found(store.GetValue(kBase, u"i", false))->AsString(), std::nullopt);
  EXPECT_EQ(Found(store.GetValue(kBase, u"i", false))->AsInteger(), -5);
  // Any unit sequence survives, lone surrogates included.
  const std::u16string odd{char16_t(0xD800), u'a', char16_t(0)};
  ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"odd", Value::String(odd))));
  EXPECT_EQ(Found(store.GetValue(kBase, u"odd", false))->AsString(), odd);
}

TEST_F(RegistryTest, ReadsCreateKeysOnlyWhenAsked) {
  Registry store(m_path);
  EXPECT_FALSE(Found(store.GetValue(Below({u"Missing"}), u"x", false)));
  EXPECT_FALSE(Present(store.KeyExists(Below({u"Missing"}))));
  EXPECT_FALSE(Found(store.GetValue(Below({u"Made"}), u"x", true)));
  EXPECT_TRUE(Present(store.KeyExists(Below({u"Made"}))));
  EXPECT_TRUE(Found(store.SubKeys(Below({u"Made2", u"Sub"}), true)).empty());
  EXPECT_TRUE(Present(store.KeyExists(Below({u"Made2", u"Sub"}))));
}

TEST_F(RegistryTest, MoveKeyCopiesTheTreeWithKindsAndFollowsTheResultRule) {
  Registry store(m_path);
  ASSERT_TRUE(Succeeded(store.SetValue(Below({u"old"}), u"s", Value::String(u"text"))));
  ASSERT_TRUE(Succeeded(store.SetValue(Below({u"old"}), u"i", Value::Integer(7))));
  ASSERT_TRUE(Succeeded(store.SetValue(Below({u"old", u"child", u"grandchild"}), u"b", Value::Binary("12345678"))));
  ASSERT_TRUE(Succeeded(store.CreateKey(Below({u"taken"}))));

  EXPECT_EQ(Found(store.MoveKey(kBase, u"old", u"TAKEN")), Move::kTargetTaken);
  EXPECT_TRUE(Present(store.KeyExists(Below({u"old"}))));
  EXPECT_EQ(Found(store.MoveKey(kBase, u"nothing", u"free")), Move::kNothingToMove);
  EXPECT_FALSE(Present(store.KeyExists(Below({u"free"}))));

  EXPECT_EQ(Found(store.MoveKey(kBase, u"old", u"new")), Move::kMoved);
  EXPECT_FALSE(Present(store.KeyExists(Below({u"old"}))));
  EXPECT_EQ(Found(store.GetValue(Below({u"new"}), u"s", false))->AsString(), u"text");
  EXPECT_EQ(Found(store.GetValue(Below({u"new"}), u"i", false))->AsInteger(), 7);
  const auto binary = Found(store.GetValue(Below({u"new", u"child", u"grandchild"}), u"b", false));
  ASSERT_TRUE(binary);
  EXPECT_EQ(binary->kind, bf::store::ValueKind::Binary);
  EXPECT_EQ(binary->data, "12345678");
}

TEST_F(RegistryTest, DeleteKeyRemovesTheWholeTreeAndTellsWhetherItExisted) {
  Registry store(m_path);
  ASSERT_TRUE(Succeeded(store.SetValue(Below({u"k", u"a", u"b"}), u"v", Value::Integer(1))));
  EXPECT_EQ(Found(store.DeleteKey(Below({u"K"}))), Removal::kRemoved);
  EXPECT_FALSE(Present(store.KeyExists(Below({u"k"}))));
  EXPECT_EQ(Found(store.DeleteKey(Below({u"k"}))), Removal::kMissing);
  // A recreated key does not inherit anything.
  ASSERT_TRUE(Succeeded(store.CreateKey(Below({u"k", u"a"}))));
  EXPECT_TRUE(Found(store.Values(Below({u"k", u"a", u"b"}))).empty());
  EXPECT_TRUE(Found(store.SubKeys(Below({u"k", u"a"}), false)).empty());
}

TEST_F(RegistryTest, FileAndFolderArePrivate) {
  Registry store(m_path);
  ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"x", Value::Integer(1))));
  struct stat file{}, folder{};
  ASSERT_EQ(::stat(m_path.c_str(), &file), 0);
  ASSERT_EQ(::stat((m_folder + "/sub").c_str(), &folder), 0);
  EXPECT_EQ(file.st_mode & 0777, 0600u);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(RegistryTest, AFileThatIsNoDatabaseIsLeftAloneAndEveryOperationSaysWhy) {
  ::mkdir((m_folder + "/sub").c_str(), 0700);
  const std::string garbage(5000, 'x');
  ASSERT_TRUE(Succeeded(bf::os::WriteFileAtomically(m_path, garbage)));
  Registry store(m_path);
  const bf::Status write = store.SetValue(kBase, u"x", Value::Integer(1));
  ASSERT_FALSE(write.ok());
  EXPECT_NE(write.message().find("The settings store " + m_path + " cannot be used"), std::string::npos)
      << write.message();
  const auto value = store.GetValue(kBase, u"x", true);
  ASSERT_FALSE(value.ok());
  EXPECT_EQ(value.message(), write.message());
  const auto keys = store.SubKeys(kBase, true);
  ASSERT_FALSE(keys.ok());
  EXPECT_EQ(keys.message(), write.message());
  const auto exists = store.KeyExists(kBase);
  ASSERT_FALSE(exists.ok());
  EXPECT_EQ(exists.message(), write.message());
  std::string after;
  ASSERT_TRUE(Succeeded(bf::os::ReadWholeFile(m_path, after)));
  EXPECT_EQ(after, garbage);
}

TEST_F(RegistryTest, AtomicallyRollsBackWhenTheWorkFails) {
  Registry store(m_path);
  ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"n", Value::Integer(1))));
  EXPECT_THROW(store.Atomically([&] {
                      ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"n", Value::Integer(2))));
                      throw std::runtime_error("stop");
                    }).Ignore(),
               std::runtime_error);
  EXPECT_EQ(Found(store.GetValue(kBase, u"n", false))->AsInteger(), 1);
}

TEST_F(RegistryTest, ConcurrentProcessesLoseNoIncrement) {
  constexpr int kProcesses = 8, kRounds = 200;
  ASSERT_TRUE(Succeeded(Registry(m_path).SetValue(kBase, u"n", Value::Integer(0))));
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      Registry store(m_path);
      for (int i = 0; i < kRounds; ++i) {
        const bf::Status done = store.Atomically([&] {
          const auto n = Found(store.GetValue(kBase, u"n", false))->AsInteger().value_or(-1);
          if (!store.SetValue(kBase, u"n", Value::Integer(n + 1)).ok()) ::_exit(2);
        });
        if (!done.ok()) ::_exit(1);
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
  EXPECT_EQ(Found(Registry(m_path).GetValue(kBase, u"n", false))->AsInteger(), kProcesses * kRounds);
}

// A read group that must write after another engine committed past the group's first read:
// the old snapshot can never write, so the group runs again on the new data and both engines'
// changes stay, with no failure answered.
TEST_F(RegistryTest, AReadGroupThatMustWriteAfterAnotherEnginesCommitKeepsBothChanges) {
  struct Case {
    const char* name;
    std::function<void(Registry&)> write;
    std::function<bool(Registry&)> written;
  };
  const std::vector<Case> cases{
      {"a read that creates its key",
       [](Registry& store) { Found(store.GetValue(Below({u"Missing"}), u"v", true)); },
       [](Registry& store) { return Present(store.KeyExists(Below({u"Missing"}))); }},
      {"a value set",
       [](Registry& store) { ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"mine", Value::Integer(7)))); },
       [](Registry& store) { return Found(store.GetValue(kBase, u"mine", false)).value_or(Value()).AsInteger() == 7; }},
      {"a listing that creates its key",
       [](Registry& store) { Found(store.SubKeys(Below({u"Empty"}), true)); },
       [](Registry& store) { return Present(store.KeyExists(Below({u"Empty"}))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::system(("rm -rf '" + m_folder + "/sub'").c_str());
    Registry group(m_path), other(m_path);
    ASSERT_TRUE(Succeeded(other.SetValue(kBase, u"theirs", Value::Integer(0))));
    int round = 0;
    std::int32_t seen = -1;
    const bf::Status done = group.Reading([&] {
      seen = Found(group.GetValue(kBase, u"theirs", false))->AsInteger().value_or(-1);
      if (round++ == 0) {
        ASSERT_TRUE(Succeeded(other.SetValue(kBase, u"theirs", Value::Integer(1))));
      }
      c.write(group);
    });
    EXPECT_TRUE(Succeeded(done));
    EXPECT_EQ(seen, 1) << "the group's results come from the data it wrote on";
    EXPECT_TRUE(c.written(group));
    EXPECT_EQ(Found(Registry(m_path).GetValue(kBase, u"theirs", false)).value_or(Value()).AsInteger(), 1);
  }
}

// Fail the Nth write, sync or truncate of a multi-value change, for every N until the change
// meets no fault: each time the file opens, passes SQLite's integrity check and holds either
// the whole old state or the whole new one.
TEST_F(RegistryTest, AChangeCutByAnIoFaultIsAllOldOrAllNew) {
  bf::testing::RegisterFaultyVfs();
  {
    Registry store(m_path);
    ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"a", Value::String(u"old a"))));
    ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"b", Value::Integer(1))));
    ASSERT_TRUE(Succeeded(store.SetValue(Below({u"K", u"sub"}), u"v", Value::String(u"moved"))));
  }
  std::string pristine;
  ASSERT_TRUE(Succeeded(bf::os::ReadWholeFile(m_path, pristine)));
  int faults = 0;
  for (int failAt = 1; failAt < 500; ++failAt) {
    SCOPED_TRACE(failAt);
    ASSERT_TRUE(Succeeded(RestoreStore(pristine)));
    bf::testing::ArmFault(failAt);
    bf::Status done;
    {
      Registry store(m_path, bf::testing::kFaultyVfs);
      // A failed step does not return: it ends the group, which answers its reason.
      done = store.Atomically([&] {
        ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"a", Value::String(u"new a"))));
        ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"b", Value::Integer(2))));
        ASSERT_EQ(Found(store.MoveKey(kBase, u"K", u"L")), Move::kMoved);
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
    const auto a = Found(after.GetValue(kBase, u"a", false))->AsString();
    const auto b = Found(after.GetValue(kBase, u"b", false))->AsInteger();
    const bool moved = Present(after.KeyExists(Below({u"L", u"sub"})));
    const bool isNew = a == u"new a";
    EXPECT_EQ(b, isNew ? 2 : 1);
    EXPECT_EQ(moved, isNew);
    EXPECT_NE(Present(after.KeyExists(Below({u"K", u"sub"}))), isNew);
    // What the group answered is what the file holds: no failure passed off as success, and
    // no success reported as lost.
    EXPECT_EQ(done.ok(), isNew) << done.message();
    if (!done.ok()) {
      EXPECT_NE(done.message().find("The settings store " + m_path + " was not changed: "), std::string::npos);
    }
    if (!fired) break;
    ++faults;
  }
  EXPECT_GT(faults, 3);
}

namespace {

// Runs work, which meets store failures: the store answers them and never prints.
template <class Work>
void PrintsNothing(Work work) {
  ::testing::internal::CaptureStderr();
  work();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the store never prints";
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
    ASSERT_TRUE(Succeeded(Registry(m_path).SetValue(kBase, u"x", Value::Integer(1))));
    c.plant(m_folder + "/sub", m_path);
    std::string before;
    ASSERT_TRUE(Succeeded(bf::os::ReadWholeFile(m_path, before)));
    Registry store(m_path);
    bf::Status write;
    std::vector<std::string> read;
    PrintsNothing([&] {
      write = store.SetValue(kBase, u"x", Value::Integer(2));
      for (const bool createKey : {false, true}) {
        const auto value = store.GetValue(kBase, createKey ? u"y" : u"x", createKey);
        EXPECT_FALSE(value.ok());
        read.push_back(value.message());
      }
      const auto keys = store.SubKeys(kBase, false);
      EXPECT_FALSE(keys.ok());
      read.push_back(keys.message());
    });
    ASSERT_FALSE(write.ok());
    EXPECT_NE(write.message().find("The settings store " + m_path + " cannot be used"), std::string::npos)
        << write.message();
    EXPECT_NE(write.message().find(c.reason), std::string::npos) << write.message();
    EXPECT_EQ(read, std::vector<std::string>(3, write.message())) << "every read answers the same refusal";
    std::string after;
    ASSERT_TRUE(Succeeded(bf::os::ReadWholeFile(m_path, after)));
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
      // Our header, so its tables are not listed at the open: the first statement finds them missing.
      {"our id and version, other tables", "CREATE TABLE notes(text); PRAGMA application_id=1111904839; PRAGMA user_version=2;"},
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
    ASSERT_TRUE(Succeeded(bf::os::ReadWholeFile(m_path, before)));
    Registry store(m_path);
    bf::Status write;
    PrintsNothing([&] { write = store.SetValue(kBase, u"x", Value::Integer(2)); });
    ASSERT_FALSE(write.ok());
    EXPECT_NE(write.message().find(m_path), std::string::npos) << write.message();
    std::string after;
    ASSERT_TRUE(Succeeded(bf::os::ReadWholeFile(m_path, after)));
    EXPECT_EQ(after, before);
  }
}

// Each real way a change fails to reach the file: the write answers the store and the system's
// reason, a read that had to create its key answers the same, so does a group, and the store
// keeps what it held.
TEST_F(RegistryTest, AWriteThatFailsIsToldWithTheStoreAndTheReason) {
  bf::testing::RegisterFaultyVfs();
  struct Case {
    const char* name;
    // Breaks the store before it is opened (needs its own file system) or after.
    std::function<void(bf::testing::OwnFileSystem&)> breakBeforeOpening;
    std::function<void()> breakAfterOpening;
    const char* reason;
  };
  sqlite3* lock = nullptr;  // another engine's connection, holding the write lock
  const Case cases[] = {
      {"an I/O error", nullptr, [] { bf::testing::ArmLastingFault(1); }, "disk I/O error"},
      {"a full file system", [](auto& fs) { fs.Fill(); }, nullptr, "full"},
      {"a read-only file system", [](auto& fs) { fs.MakeReadOnly(); }, nullptr, "Read-only file system"},
      {"a lock held past the busy timeout", nullptr,
       [&] {
         ASSERT_EQ(sqlite3_open(m_path.c_str(), &lock), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
       },
       "database is locked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bf::testing::OwnFileSystem fs(m_folder + "/sub");
    if (c.breakBeforeOpening && !fs.Mounted()) {
      std::printf("skipped: no permission to mount a file system here\n");
      continue;
    }
    ASSERT_TRUE(Succeeded(Registry(m_path).SetValue(kBase, u"x", Value::Integer(1))));
    if (c.breakBeforeOpening) c.breakBeforeOpening(fs);
    {
      Registry store(m_path, bf::testing::kFaultyVfs, std::chrono::milliseconds(200));
      ASSERT_TRUE(Found(store.GetValue(kBase, u"x", false)));
      if (c.breakAfterOpening) c.breakAfterOpening();
      bf::Status write, group, reading, listing;
      PrintsNothing([&] {
        write = store.SetValue(kBase, u"x", Value::Integer(2));
        reading = store.GetValue(Below({u"Fresh"}), u"v", true).status();
        listing = store.SubKeys(Below({u"Fresh"}), true).status();
        group = store.Atomically([&] {
          ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"x", Value::Integer(3))));
          ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"y", Value::Integer(3))));
        });
      });
      bf::testing::ArmFault(0);
      if (lock) {
        sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(std::exchange(lock, nullptr));
      }
      for (const bf::Status* outcome : {&write, &group, &reading, &listing}) {
        ASSERT_FALSE(outcome->ok());
        EXPECT_EQ(outcome->message().rfind("The settings store " + m_path + " was not changed: ", 0), 0u)
            << outcome->message();
        EXPECT_NE(outcome->message().find(c.reason), std::string::npos) << outcome->message();
      }
    }
    fs.Heal();
    Registry after(m_path);
    EXPECT_EQ(Found(after.GetValue(kBase, u"x", false))->AsInteger(), 1);
    EXPECT_FALSE(Found(after.GetValue(kBase, u"y", false)));
    EXPECT_FALSE(Present(after.KeyExists(Below({u"Fresh"}))));
  }
}

// A step that fails inside a group ends it: the steps after it do not run, and what the steps
// before it wrote is rolled back with it. A big value makes SQLite write to the file in the
// middle of the group (its page cache spills), so an I/O fault can strike any step.
TEST_F(RegistryTest, AFailedStepRollsBackWhatItsGroupWroteBeforeIt) {
  bf::testing::RegisterFaultyVfs();
  {
    Registry store(m_path);
    ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"first", Value::Integer(1))));
    ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"last", Value::Integer(1))));
  }
  std::string pristine;
  ASSERT_TRUE(Succeeded(bf::os::ReadWholeFile(m_path, pristine)));
  const std::string big(3 << 20, 'b');
  // Runs the group with the failAt-th write, sync or truncate failing (0: none) and checks the
  // file against the group's answer; whether the failure struck before the last step.
  auto runFailingAt = [&](int failAt) {
    SCOPED_TRACE(failAt);
    EXPECT_TRUE(Succeeded(RestoreStore(pristine)));
    int stepsDone = 0;
    bf::Status done;
    {
      Registry store(m_path, bf::testing::kFaultyVfs);
      EXPECT_TRUE(Found(store.GetValue(kBase, u"first", false)));
      bf::testing::ArmFault(failAt);
      done = store.Atomically([&] {
        ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"first", Value::Integer(2))));
        ++stepsDone;
        ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"big", Value::Binary(big))));
        ++stepsDone;
        ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"last", Value::Integer(2))));
        ++stepsDone;
      });
    }
    EXPECT_EQ(bf::testing::FaultFired(), failAt > 0);
    Registry after(m_path);
    const auto first = Found(after.GetValue(kBase, u"first", false))->AsInteger();
    const auto last = Found(after.GetValue(kBase, u"last", false))->AsInteger();
    const bool hasBig = Found(after.GetValue(kBase, u"big", false)).has_value();
    if (done.ok()) {
      EXPECT_EQ(stepsDone, 3);
      EXPECT_EQ(first, 2);
      EXPECT_EQ(last, 2);
      EXPECT_TRUE(hasBig);
    } else {
      EXPECT_NE(done.message().find("disk I/O error"), std::string::npos) << done.message();
      EXPECT_EQ(first, 1) << "an earlier step's write outlived its group";
      EXPECT_EQ(last, 1);
      EXPECT_FALSE(hasBig);
    }
    return !done.ok() && stepsDone < 3;
  };
  runFailingAt(0);
  const int operations = bf::testing::FaultableOperations();
  ASSERT_GT(operations, 8);
  // The first writes (the cache spilling inside the group), a spread through the big value, and
  // the last ones (commit and its sync).
  int failedInside = 0;
  for (const int failAt : {1, 2, operations / 4, operations / 2, operations - 2, operations - 1, operations})
    failedInside += runFailingAt(failAt);
  EXPECT_GT(failedInside, 0) << "no fault struck a step inside the group";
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

namespace {

// A long value's bytes: every offset holds a byte of its own pattern, so a piece put in the
// wrong place shows.
std::string PatternBytes(std::size_t size, char seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
  return bytes;
}

// A UID list as the engine keeps it: decimal UIDs, newest first, each closed by the separator.
std::string UidListBytes(std::uint32_t newest, std::uint32_t oldest) {
  std::string list;
  for (std::uint32_t uid = newest; uid >= oldest && uid > 0; --uid) list += std::to_string(uid) + "\tbf%%_:\t";
  return list;
}

bf::Status WritePieces(Registry& store, const KeyPath& key, std::u16string_view name, const std::string& bytes) {
  return store.SetValuePieces(key, name, bf::store::ValueKind::Binary, bytes.size(),
                       [&](std::size_t offset, std::span<char> piece) {
                         std::copy_n(bytes.data() + offset, piece.size(), piece.data());
                       });
}

// What PRAGMA integrity_check says of the file.
std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return "cannot open";
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  std::string answer = sqlite3_step(check) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "no answer";
  sqlite3_finalize(check);
  sqlite3_close(db);
  return answer;
}

// The pieces of a value as ReadValuePieces hands them over, put together.
std::optional<std::string> ReadPieces(Registry& store, const KeyPath& key, std::u16string_view name) {
  std::string bytes;
  std::size_t announced = 0;
  const bool found = Present(store.ReadValuePieces(
      key, name, [&](bf::store::ValueKind, std::size_t size) { return announced = size, true; },
      [&](std::string_view piece) {
        EXPECT_LE(piece.size(), Registry::kValuePieceBytes);
        bytes += piece;
        return true;
      }));
  if (!found) return std::nullopt;
  EXPECT_EQ(bytes.size(), announced);
  return bytes;
}

}  // namespace

// Values as long as a mailbox's UID list go in and out piece by piece; what the pieces make is
// what whole reads and writes see, at sizes around the piece size and across replacements.
TEST_F(RegistryTest, LongValuesInPiecesAreTheWholeValues) {
  Registry store(m_path);
  const std::size_t piece = Registry::kValuePieceBytes;
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, piece - 1, piece, piece + 1, 3 * piece + 17, std::size_t{5}}) {
    SCOPED_TRACE(size);
    const std::string bytes = PatternBytes(size, static_cast<char>(size));
    ASSERT_TRUE(Succeeded(WritePieces(store, Below({u"Long"}), u"List", bytes)));
    const auto whole = Found(store.GetValue(Below({u"Long"}), u"List", false));
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->kind, bf::store::ValueKind::Binary);
    EXPECT_EQ(whole->data, bytes);
    ASSERT_TRUE(Succeeded(store.SetValue(Below({u"Long"}), u"Whole", Value::Binary(bytes))));
    EXPECT_EQ(ReadPieces(store, Below({u"Long"}), u"Whole"), bytes);
  }
  EXPECT_EQ(ReadPieces(store, Below({u"Long"}), u"Missing"), std::nullopt);
  EXPECT_EQ(ReadPieces(store, Below({u"Nowhere"}), u"List"), std::nullopt);
  EXPECT_FALSE(Present(store.KeyExists(Below({u"Nowhere"}))));

  // A reader that has seen enough stops, and is not handed the rest.
  int pieces = 0;
  EXPECT_TRUE(Present(store.ReadValuePieces(Below({u"Long"}), u"List", [](bf::store::ValueKind, std::size_t) { return true; },
                                            [&](std::string_view) { return ++pieces, false; })));
  EXPECT_EQ(pieces, 1);
}

// A long value written in pieces is one change: cut by an I/O fault anywhere, the file is
// sound and holds the old value or the new one, whole. So it is when the new value keeps most
// of the old one's chunks (a UID list that gained a few at its front).
TEST_F(RegistryTest, ALongValueCutByAnIoFaultIsAllOldOrAllNew) {
  bf::testing::RegisterFaultyVfs();
  const struct {
    const char* name;
    std::string oldBytes, newBytes;
  } cases[] = {
      {"all new", PatternBytes(Registry::kValuePieceBytes + 5, 'o'), PatternBytes(2 * Registry::kValuePieceBytes + 9, 'n')},
      {"old chunks kept", UidListBytes(12000, 1), UidListBytes(12010, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(m_path.c_str());
    const std::string& oldBytes = c.oldBytes;
    const std::string& newBytes = c.newBytes;
    {
      Registry store(m_path);
      ASSERT_TRUE(Succeeded(WritePieces(store, kBase, u"List", oldBytes)));
    }
    std::string pristine;
    ASSERT_TRUE(Succeeded(bf::os::ReadWholeFile(m_path, pristine)));
    int faults = 0;
    for (int failAt = 1; failAt < 500; ++failAt) {
      SCOPED_TRACE(failAt);
      ASSERT_TRUE(Succeeded(RestoreStore(pristine)));
      bf::testing::ArmFault(failAt);
      bool written = false;
      {
        Registry store(m_path, bf::testing::kFaultyVfs);
        written = WritePieces(store, kBase, u"List", newBytes).ok();
      }
      const bool fired = bf::testing::FaultFired();
      bf::testing::ArmFault(0);

      EXPECT_EQ(IntegrityCheck(m_path), "ok");

      Registry after(m_path);
      const auto value = Found(after.GetValue(kBase, u"List", false));
      ASSERT_TRUE(value.has_value());
      EXPECT_TRUE(value->data == oldBytes || value->data == newBytes);
      if (written) {
        EXPECT_EQ(value->data, newBytes) << "a write told as done did not last";
      }
      if (!fired) {
        EXPECT_EQ(value->data, newBytes);
        break;
      }
      ++faults;
    }
    EXPECT_GT(faults, 3);
  }
}

namespace {

// One number the file's own tables answer, through a connection of the test's own.
std::int64_t Count(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return -1;
  sqlite3_stmt* query = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &query, nullptr);
  const std::int64_t answer = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int64(query, 0) : -1;
  sqlite3_finalize(query);
  sqlite3_close(db);
  return answer;
}

// The chunks of the file that no value's list names, and the chunks lists name that are not
// there: both must stay none.
std::int64_t LooseChunks(const std::string& path) {
  return Count(path, "SELECT (SELECT count(*) FROM chunk) - (SELECT coalesce(sum(length(data) / 8), 0) FROM value "
                     "WHERE kind & 256)");
}

}  // namespace

// A long list that gains items at its front or its end keeps the rest of its chunks: the
// write stores a few new ones, whatever the list's length, and reads give the new list whole.
TEST_F(RegistryTest, ALongValueRewrittenKeepsItsUnchangedChunks) {
  Registry store(m_path);
  const std::string first = UidListBytes(100000, 1);  // some 1.3 MB
  ASSERT_TRUE(Succeeded(WritePieces(store, kBase, u"FullUidList", first)));
  const std::int64_t chunks = Count(m_path, "SELECT count(*) FROM chunk");
  ASSERT_GT(chunks, 100);
  const struct {
    const char* name;
    std::string bytes;
  } rewrites[] = {
      {"ten new at the front", UidListBytes(100010, 1)},
      {"ten more at the end", UidListBytes(100010, 1) + "0\tbf%%_:\t" + UidListBytes(9, 1)},
      {"one gone in the middle", UidListBytes(100010, 50001) + UidListBytes(49999, 1)},
  };
  for (const auto& rewrite : rewrites) {
    SCOPED_TRACE(rewrite.name);
    const std::int64_t newestBefore = Count(m_path, "SELECT max(id) FROM chunk");
    ASSERT_TRUE(Succeeded(WritePieces(store, kBase, u"FullUidList", rewrite.bytes)));
    const auto value = Found(store.GetValue(kBase, u"FullUidList", false));
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->data, rewrite.bytes);
    EXPECT_EQ(ReadPieces(store, kBase, u"FullUidList"), rewrite.bytes);
    const std::int64_t written =
        Count(m_path, ("SELECT count(*) FROM chunk WHERE id > " + std::to_string(newestBefore)).c_str());
    EXPECT_LE(written, 4) << "of " << chunks;
    EXPECT_EQ(LooseChunks(m_path), 0);
  }
}

// Every way a long value leaves its place takes its chunks along; a moved key's long value
// reads back whole from its new place.
TEST_F(RegistryTest, ALongValueReplacedMovedOrDeletedLeavesNoChunkBehind) {
  Registry store(m_path);
  const std::string bytes = UidListBytes(20000, 1);
  ASSERT_TRUE(Succeeded(WritePieces(store, Below({u"Old"}), u"List", bytes)));
  ASSERT_TRUE(Succeeded(store.SetValue(Below({u"Old"}), u"Whole", Value::Binary(bytes))));
  ASSERT_TRUE(Succeeded(store.SetValue(Below({u"Old"}), u"Other", Value::Integer(7))));
  ASSERT_GT(Count(m_path, "SELECT count(*) FROM chunk"), 0);
  EXPECT_EQ(Found(store.MoveKey(kBase, u"Old", u"New")), Move::kMoved);
  EXPECT_EQ(LooseChunks(m_path), 0);
  for (const char16_t* name : {u"List", u"Whole"}) {
    const auto moved = Found(store.GetValue(Below({u"New"}), name, false));
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->data, bytes);
  }
  const auto values = Found(store.Values(Below({u"New"})));
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].value.data, bytes);

  ASSERT_TRUE(Succeeded(store.SetValue(Below({u"New"}), u"List", Value::Binary("short"))));
  EXPECT_EQ(Found(store.GetValue(Below({u"New"}), u"List", false))->data, "short");
  EXPECT_EQ(LooseChunks(m_path), 0);
  EXPECT_EQ(Found(store.DeleteValue(Below({u"New"}), u"Whole")), Removal::kRemoved);
  EXPECT_EQ(Count(m_path, "SELECT count(*) FROM chunk"), 0);
  ASSERT_TRUE(Succeeded(WritePieces(store, Below({u"New"}), u"List", bytes)));
  EXPECT_EQ(Found(store.DeleteKey(Below({u"New"}))), Removal::kRemoved);
  EXPECT_EQ(Count(m_path, "SELECT count(*) FROM chunk"), 0);
  EXPECT_EQ(IntegrityCheck(m_path), "ok");
}

// A file from before long values were kept in chunks is ours: it opens, keeps its values, and
// takes chunks from then on.
TEST_F(RegistryTest, AFileOfTheFirstSchemaVersionIsBroughtUpToDate) {
  {
    Registry store(m_path);
    ASSERT_TRUE(Succeeded(store.SetValue(kBase, u"Kept", Value::String(u"old value"))));
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(m_path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "DROP TABLE chunk; PRAGMA user_version=1;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  Registry store(m_path);
  const auto kept = Found(store.GetValue(kBase, u"Kept", false));
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->AsString(), u"old value");
  const std::string bytes = UidListBytes(20000, 1);
  ASSERT_TRUE(Succeeded(WritePieces(store, kBase, u"List", bytes)));
  EXPECT_EQ(Found(store.GetValue(kBase, u"List", false))->data, bytes);
  EXPECT_EQ(Count(m_path, "PRAGMA user_version"), 2);
  EXPECT_EQ(IntegrityCheck(m_path), "ok");
}

// Where the store may be made: folders on the way to it are created only where no other user
// could replace or read them, and a refused place is left exactly as it was found.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include "platform/store/registry.h"
#include "tests/support/store_answers.h"

using bf::store::Registry;
using bf::store::Value;
using bf::testing::Found;
using bf::testing::Succeeded;

namespace {

constexpr uid_t kOtherUser = 4242;

// Every path below root, so a test sees anything that was created.
void Collect(const std::string& root, const std::string& below, std::set<std::string>& into) {
  DIR* dir = ::opendir((root + below).c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    into.insert(below + "/" + name);
    Collect(root, below + "/" + name, into);
  }
  ::closedir(dir);
}

std::set<std::string> Tree(const std::string& root) {
  std::set<std::string> paths;
  Collect(root, "", paths);
  return paths;
}

mode_t ModeOf(const std::string& path) {
  struct stat info{};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class StoreLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/bf-location-XXXXXX";
    m_root = ::mkdtemp(pattern);
  }
  void TearDown() override { std::system(("rm -rf '" + m_root + "'").c_str()); }
  std::string m_root;
};

}  // namespace

TEST_F(StoreLocationTest, NothingIsCreatedBelowAFolderOthersCouldChange) {
  struct Case {
    const char* name;
    const char* openFolder;  // below the test's root, made 0777 (and given away when foreign)
    bool foreign;
    const char* store;       // the store file, below the test's root
    const char* reason;
  };
  const Case cases[] = {
      {"store folder's parent open to all", "/open", false, "/open/brindlefold/registry.sqlite3",
       "other users can write to the folder"},
      {"a folder further up open to all", "/open", false, "/open/config/brindlefold/registry.sqlite3",
       "other users can write to the folder"},
      {"parent of another user, open to all", "/theirs", true, "/theirs/brindlefold/registry.sqlite3",
       "belongs to another user"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string open = m_root + c.openFolder, store = m_root + c.store;
    ASSERT_EQ(::mkdir(open.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(open.c_str(), 0777), 0);
    if (c.foreign) {
      ASSERT_EQ(::chown(open.c_str(), kOtherUser, kOtherUser), 0);
    }
    const std::set<std::string> before = Tree(m_root);
    Registry registry(store);
    const bf::Status written = registry.SetValue({u"Software", u"Test"}, u"x", Value::Integer(1));
    ASSERT_FALSE(written.ok());
    const std::string& told = written.message();
    EXPECT_NE(told.find("The settings store " + store + " cannot be used"), std::string::npos) << told;
    EXPECT_NE(told.find(c.reason), std::string::npos) << told;
    EXPECT_EQ(Tree(m_root), before);
    std::system(("rm -rf '" + open + "'").c_str());
  }
}

// A sticky folder open to all (as /tmp is) lets nobody replace what we make in it: the folders
// are made there, private to the user even when the user's umask would give them away.
TEST_F(StoreLocationTest, FoldersMadeOnTheWayArePrivateBelowAStickyFolder) {
  const std::string sticky = m_root + "/shared";
  ASSERT_EQ(::mkdir(sticky.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
  const std::string store = sticky + "/config/brindlefold/registry.sqlite3";
  const mode_t saved = ::umask(0);
  {
    Registry registry(store);
    EXPECT_TRUE(Succeeded(registry.SetValue({u"Software", u"Test"}, u"x", Value::Integer(1))));
  }
  ::umask(saved);
  EXPECT_EQ(ModeOf(sticky + "/config"), 0700u);
  EXPECT_EQ(ModeOf(sticky + "/config/brindlefold"), 0700u);
  EXPECT_EQ(ModeOf(store), 0600u);
  EXPECT_EQ(Found(Registry(store).GetValue({u"Software", u"Test"}, u"x", false))->AsInteger(), 1);
}

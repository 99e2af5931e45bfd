// Files that must change together: staged beside their targets, they replace them only when
// committed, and a stage never committed leaves no trace.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/atomic_file.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const std::string& path) {
  std::string bytes;
  return bf::os::ReadWholeFile(path, bytes).ok() ? bytes : "(unreadable)";
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(StagedFile, TargetsChangeOnlyWhenCommittedAndAnUncommittedStageLeavesNothing) {
  std::string folder = (fs::temp_directory_path() / "bf-staged-XXXXXX").string();
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const std::string first = folder + "/first", second = folder + "/second";
  ASSERT_TRUE(bf::os::WriteFileAtomically(first, "old first").ok());
  ASSERT_TRUE(bf::os::WriteFileAtomically(second, "old second").ok());
  {
    auto a = bf::os::StagedFile::Stage(first, "new first");
    auto b = bf::os::StagedFile::Stage(second, "new second", 0600);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(Read(first), "old first") << "staging touches no target";
    EXPECT_EQ(Read(second), "old second");
    ASSERT_TRUE(a->Commit().ok());
    EXPECT_EQ(Read(first), "new first");
    // b goes uncommitted.
  }
  EXPECT_EQ(Read(second), "old second");
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"first", "second"}));
  // A stage that cannot be made says where and why, and leaves nothing either.
  auto missing = bf::os::StagedFile::Stage(folder + "/none/file", "x");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.message().find(folder + "/none/file"), std::string::npos) << missing.message();
  EXPECT_EQ(Names(folder), (std::vector<std::string>{"first", "second"}));
  fs::remove_all(folder);
}

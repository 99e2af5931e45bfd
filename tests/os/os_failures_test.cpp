// What the operating-system layer says when a step fails: the step, the path or program, and
// the system's own reason, so that whoever shows or logs it can tell the user why.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/atomic_file.h"
#include "platform/os/loadable.h"
#include "platform/os/open_files.h"
#include "platform/os/paths.h"
#include "platform/os/process.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder under the system's temporary directory, so that the listing in
// Names shows exactly what the test and the calls under test left there.
class OsFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "bf-os-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, which is why it gets the
    // string's own writable buffer and why pattern holds the real path afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed cleanup cannot turn a passed
    // test into a failed one.
    fs::remove_all(m_dir, ignored);
  }
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }
  void MakeFile(const std::string& name, const std::string& bytes) const {
    // A fatal failure here returns only from this helper; the calling test is marked as failed but
    // runs on.
    ASSERT_TRUE(bf::os::WriteFileAtomically(Path(name), bytes));
  }
  // Directory iteration has no fixed order, so callers sort the names before they compare them.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir)) names.push_back(entry.path().filename().string());
    return names;
  }

  std::string m_dir;
};

struct FailureCase {
  const char* name;  // what was tried
  // Held as a function so that the step runs inside the loop, under the trace that names its case.
  std::function<bf::Status()> step;
  std::vector<std::string> says;  // pieces the message holds, in this order
};

// Each search starts where the previous piece ended, so the pieces must appear in order and cannot
// overlap. With "cannot open", the path and the system's reason, a message that gives the reason
// first fails. A piece that is not found leaves the position alone, so the later ones are still
// checked.
void ExpectSays(const bf::Status& failure, const std::vector<std::string>& pieces) {
  ASSERT_FALSE(failure.ok());
  EXPECT_EQ(failure.kind(), bf::ErrorKind::kLocal);
  std::size_t at = 0;
  for (const std::string& piece : pieces) {
    const std::size_t found = failure.message().find(piece, at);
    EXPECT_NE(found, std::string::npos) << "\"" << piece << "\" in \"" << failure.message() << "\"";
    if (found != std::string::npos) at = found + piece.size();
  }
}

}  // namespace

TEST_F(OsFailures, FileAndFolderStepsSayWhichPathAndWhy) {
  MakeFile("plain", "old bytes");
  fs::create_directories(Path("folder/inside"));
  // A plain lambda capture cannot name a data member, so the steps copy this local string instead
  // of m_dir.
  const std::string dir = m_dir;
  // The steps fail at different stages. A missing parent stops the write when the temporary file
  // is created, so the message names file.tmp; a folder as the target stops it only at the
  // replacement, when the temporary exists and has to be removed again.
  const FailureCase cases[] = {
      {"reading a missing file",
       [dir] {
         std::string bytes;
         return bf::os::ReadWholeFile(dir + "/missing", bytes);
       },
       {"cannot open", dir + "/missing", "No such file or directory"}},
      {"writing into a missing folder",
       [dir] { return bf::os::WriteFileAtomically(dir + "/none/file", "new"); },
       {"cannot create", dir + "/none/file.tmp", "No such file or directory"}},
      {"replacing a folder with a file",
       [dir] { return bf::os::WriteFileAtomically(dir + "/folder", "new"); },
       {"cannot replace", dir + "/folder", "Is a directory"}},
      {"folders below a file",
       [dir] { return bf::os::MakeFolders(dir + "/plain/below"); },
       {"cannot create folder", dir + "/plain/below", "Not a directory"}},
      {"a folder where a file is", [dir] { return bf::os::MakeFolders(dir + "/plain"); },
       {"not a folder", dir + "/plain"}},
      {"a private folder where a file is",
       [dir] { return bf::os::MakePrivateFolder(dir + "/plain"); },
       {"not a folder", dir + "/plain"}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSays(c.step(), c.says);
  }
  // No failed write left its temporary behind, and the old file is whole.
  std::vector<std::string> names = Names();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder", "plain"}));
  std::string bytes;
  ASSERT_TRUE(bf::os::ReadWholeFile(Path("plain"), bytes));
  EXPECT_EQ(bytes, "old bytes");
}

// Another user's folder is never taken for a private one. Only root can hand a folder over.
TEST_F(OsFailures, PrivateFolderOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  const std::string theirs = Path("theirs");
  ASSERT_EQ(::mkdir(theirs.c_str(), 0755), 0);
  // The test runs as user 0 here, so any other id makes the folder someone else's.
  ASSERT_EQ(::chown(theirs.c_str(), 64991, 64991), 0);
  ExpectSays(bf::os::MakePrivateFolder(theirs), {"folder", theirs, "belongs to another user"});
  struct stat info{};
  ASSERT_EQ(::stat(theirs.c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permissions. The refusal must come without
  // tightening the mode of a folder that is not ours.
  EXPECT_EQ(info.st_mode & 0777, 0755u) << "left as it was";
}

TEST_F(OsFailures, ProcessAndPartStepsSayWhatCouldNotBeStarted) {
  const std::string dir = m_dir;
  // Calls that return a result with a value are reduced to their status, so one table can hold
  // them all. In the killed case the shell replaces $$ with its own process id and so ends itself
  // with a signal it cannot catch. That program did start, so the message must give the signal and
  // not a reason for a failed start.
  const FailureCase cases[] = {
      {"a program by path that is not there",
       [] { return bf::os::ChildProcess::Start("/nonexistent/bf-program", {}, true).status(); },
       {"cannot start /nonexistent/bf-program", "No such file or directory"}},
      {"a detached program not on the search path",
       [] { return bf::os::StartDetached("bf-no-such-program", {"bf-no-such-program"}); },
       {"cannot start bf-no-such-program", "No such file or directory"}},
      {"a detached program killed at once",
       [] { return bf::os::StartDetached("/bin/sh", {"/bin/sh", "-c", "kill -9 $$"}); },
       {"/bin/sh", "signal 9"}},
      {"open files below a missing folder",
       [dir] { return bf::os::FolderHeldByProcess(dir + "/missing").status(); },
       {"cannot resolve", "/missing", "No such file or directory"}},
      {"a part that is not there",
       [] { return bf::os::LoadPartSymbol("bf_no_such_part.so", "bf_entry").status(); },
       {"bf_no_such_part.so"}},
      {"a part without the entry asked for",
       [] { return bf::os::LoadPartSymbol(BF_IMAGE_PART_FROM_TESTS, "bf_no_such_entry").status(); },
       {"no bf_no_such_entry in", "ostrel_image.so"}},
  };
  // Each case must be a failure of kind kLocal, including the one where the program started and
  // then died.
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectSays(c.step(), c.says);
  }
}

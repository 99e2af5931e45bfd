// The engine finds its parts and its dialog helper in its own folder, told by /proc/self/exe.
// When that cannot be read it opens no code at all, however tempting the current folder is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/os/atomic_file.h"
#include "tests/support/engine_sandbox.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class ProgramFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current folder is the engine's own, with every real part in it, a picture for BUILDDB
    // to cut (the image part decodes it) and a dialog helper that leaves a mark when started.
    work = box.EngineDir();
    fs::remove(work / "StackDataBeta.bfpack");
    fs::copy_file(bf::testing::SourceDir() + "data/frame_docked.png", work / "corner2.png");
    const fs::path helper = work / "ostrel-dialogs";
    fs::remove(helper);
    ASSERT_TRUE(bf::os::WriteFileAtomically(helper.string(), "#!/bin/sh\ntouch \"$0.started\"\nexit 1\n"));
    fs::permissions(helper, fs::perms::owner_all);
  }

  // BUILDDB with a display named, in the engine's folder, the search path ending in an empty
  // entry (the current folder); hideProc mounts an empty /proc over the real one for that run
  // only (a mount namespace of its own).
  std::string BuildDb(bool hideProc) {
    const fs::path errors = fs::path(box.Root()) / "errors.txt";
    const std::string program = (work / "ostrel").string();
    const std::string run = hideProc ? "unshare -m sh -c 'mount -t tmpfs none /proc && exec \"$0\" BUILDDB' '" +
                                           program + "'"
                                     : "'" + program + "' BUILDDB";
    const std::string command = "cd '" + work.string() + "' && env -u WAYLAND_DISPLAY DISPLAY=:97 PATH=\"$PATH:\"" +
                                " XDG_CONFIG_HOME='" + box.ConfigHome() + "' " + run + " 2>'" + errors.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command << "\n" << ReadFile(errors);
    return ReadFile(errors);
  }

  bf::testing::EngineSandbox box;
  fs::path work;
};

TEST_F(ProgramFolder, WithoutItTheEngineOpensNoPartAndStartsNoHelperFromTheCurrentFolder) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a sanitized engine cannot run without /proc: its runtime reads it";
#endif
  if (std::system("unshare -m sh -c 'mount -t tmpfs none /proc' 2>/dev/null") != 0)
    GTEST_SKIP() << "no mount namespace can be made here";
  const std::string errors = BuildDb(true);
  EXPECT_FALSE(fs::exists(work / "StackDataBeta.bfpack")) << "the image part was opened";
  EXPECT_FALSE(fs::exists(work / "ostrel-dialogs.started")) << "the dialog helper was started";
  EXPECT_NE(errors.find("Cannot read corner2.png: ostrel_image.so is not available: cannot tell the program's "
                        "folder from /proc/self/exe"),
            std::string::npos)
      << errors;

  // An engine that can tell its folder uses both: the part cuts the picture, and without a
  // picture the helper is asked to show what is missing.
  BuildDb(false);
  EXPECT_TRUE(fs::exists(work / "StackDataBeta.bfpack"));
  fs::remove(work / "corner2.png");
  BuildDb(false);
  EXPECT_TRUE(fs::exists(work / "ostrel-dialogs.started"));
}

}  // namespace

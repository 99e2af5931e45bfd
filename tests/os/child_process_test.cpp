// Waiting for a child whose end the system took care of.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/os/process.h"

namespace {

// A caller that ignores SIGCHLD hands that on to us, and the system then collects each child as
// it ends: the wait must notice that the child is gone instead of waiting out its whole time.
TEST(ChildProcess, ChildCollectedByTheSystemEndsTheWaitWithItsOutput) {
  const auto previous = std::signal(SIGCHLD, SIG_IGN);
  auto child = bf::os::ChildProcess::Start("/bin/sh", {"/bin/sh", "-c", "printf accepted"}, true);
  ASSERT_TRUE(child.ok()) << child.status().message();
  std::optional<bf::os::ProcessResult> result;
  for (int second = 0; second < 60 && !result; ++second) result = child->Wait(1000);
  std::signal(SIGCHLD, previous);
  ASSERT_TRUE(result.has_value()) << "the wait never saw the child end";
  EXPECT_EQ(result->output, "accepted");
  EXPECT_EQ(result->exitCode, -1);  // the system kept no exit code for us
}

}  // namespace

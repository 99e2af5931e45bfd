// The check queue and the busy marks, through the real engine. Accounts use a protocol that
// fails at once, so every check here is a quick failed one.
#include <gtest/gtest.h>

#include <thread>

#include "tests/checking/checking_sandbox.h"

namespace {

using bf::testing::CheckingSandbox;
using bf::testing::QueueEntry;

std::vector<std::string> Services(const std::vector<QueueEntry>& queue) {
  std::vector<std::string> services;
  for (const auto& entry : queue) services.push_back(entry.service);
  return services;
}

// Entries numbered 0, 1, ... with Id and QueuePosition matching the key name.
void ExpectWellNumbered(const std::vector<QueueEntry>& queue) {
  for (std::size_t i = 0; i < queue.size(); ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%012zu", i);
    EXPECT_EQ(queue[i].name, name);
    EXPECT_EQ(queue[i].id, name);
    EXPECT_EQ(queue[i].position, static_cast<std::int32_t>(i));
  }
}

class CheckQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a", "b", "c"}) box.AddAccount(name);
  }
  std::int32_t Status(const std::string& name) { return box.ReadInteger(CheckingSandbox::Account(name), "Status"); }
  CheckingSandbox box;
};

TEST_F(CheckQueue, AddQueueMakesOneEntryPerAccount) {
  box.Run({"ADDQUEUE", "0", "1", "0"});
  const auto queue = box.Queue();
  EXPECT_EQ(Services(queue), (std::vector<std::string>{"a", "b"}));
  ExpectWellNumbered(queue);
  EXPECT_EQ(Status("a"), 1);
  EXPECT_EQ(Status("b"), 1);
  EXPECT_FALSE(box.ReadString("Queue\\000000000000", "TimeStamp").empty());
  EXPECT_EQ(box.ReadInteger("Settings", "BuildingQueue"), 0);
}

TEST_F(CheckQueue, AddQueueOfUnknownIdentifierDoesNothing) {
  box.Run({"ADDQUEUE", "7"});
  EXPECT_TRUE(box.Queue().empty());
  EXPECT_EQ(box.Run({"LISTSERVERS"}), "a\tb\tc");
}

TEST_F(CheckQueue, AddQueueSkipsAccountBeingCheckedUntilStale) {
  struct Case {
    double minutesSinceUpdate;
    bool queued;
  };
  for (const Case c : {Case{3, false}, Case{6, true}}) {
    SCOPED_TRACE(c.minutesSinceUpdate);
    box.WriteInteger(CheckingSandbox::Account("a"), "Status", 2);
    box.WriteDateTime(CheckingSandbox::Account("a"), "LastUpdate", CheckingSandbox::MinutesAgo(c.minutesSinceUpdate));
    box.Run({"ADDQUEUE", "0"});
    EXPECT_EQ(box.Queue().size(), c.queued ? 1u : 0u);
    EXPECT_EQ(Status("a"), c.queued ? 1 : 2);
  }
}

TEST_F(CheckQueue, QueueChecksHeadRenumbersAndRequeuesFailure) {
  box.Run({"ADDQUEUE", "0", "1", "2"});
  box.Run({"QUEUE"});
  const auto queue = box.Queue();
  EXPECT_EQ(Services(queue), (std::vector<std::string>{"b", "c", "a"}));
  ExpectWellNumbered(queue);
  EXPECT_EQ(Status("a"), 3);
  EXPECT_EQ(box.ReadString(CheckingSandbox::Account("a"), "StatusInfo"), u"1_1_Account settings are not valid.");
  EXPECT_EQ(Status("b"), 1);
  EXPECT_EQ(box.ReadInteger("Settings", "CurrentlyRetrieving"), 0);
  EXPECT_GT(box.ReadDateTime("Settings", "LastRun"), CheckingSandbox::MinutesAgo(1));
}

TEST_F(CheckQueue, BusyMarksHoldQueueBack) {
  struct Case {
    const char* name;
    int building, retrieving;
    double minutesSinceRun;
    bool works;
  };
  const Case cases[] = {
      {"building", 1, 0, 60, false},
      {"retrieving, fresh", 0, 1, 2, false},
      {"retrieving, stale", 0, 1, 10, true},
      {"idle", 0, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    box.Run({"CLEARALL"});
    box.AddAccount("a");
    box.Run({"ADDQUEUE", box.Identifier("a")});
    box.WriteInteger("Settings", "BuildingQueue", c.building);
    box.WriteInteger("Settings", "CurrentlyRetrieving", c.retrieving);
    box.WriteDateTime("Settings", "LastRun", CheckingSandbox::MinutesAgo(c.minutesSinceRun));
    box.Run({"QUEUE"});
    EXPECT_EQ(Status("a"), c.works ? 3 : 1);
  }
}

TEST_F(CheckQueue, EmptyQueueChangesNothing) {
  box.Run({"QUEUE"});
  EXPECT_TRUE(box.Queue().empty());
  EXPECT_EQ(Status("a"), 0);
  EXPECT_FALSE(box.ValueExists(CheckingSandbox::Account("a"), "Status"));
}

TEST_F(CheckQueue, EntryOfRemovedAccountIsDroppedWithoutCheck) {
  box.Run({"ADDQUEUE", "0", "1"});
  box.Run({"REMOVESERVER", "a"});
  box.Run({"QUEUE"});
  // Dropped without renumbering the rest.
  const auto queue = box.Queue();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue[0].name, "000000000001");
  EXPECT_EQ(queue[0].service, "b");
  // The final status read leaves an empty key behind.
  EXPECT_EQ(box.Run({"LISTSERVERS"}), "a\tb\tc");
  EXPECT_FALSE(box.ValueExists(CheckingSandbox::Account("a"), "StatusInfo"));
}

TEST_F(CheckQueue, InstantCheckTakesAccountOutOfQueue) {
  box.Run({"ADDQUEUE", "0", "1", "2"});
  box.Run({"INSTANTCHECK", "1"});
  const auto queue = box.Queue();
  EXPECT_EQ(Services(queue), (std::vector<std::string>{"a", "c"}));
  ExpectWellNumbered(queue);
  EXPECT_EQ(Status("b"), 3);
  EXPECT_EQ(box.ReadInteger(CheckingSandbox::Account("b"), "ErrorCount"), 1);
}

TEST_F(CheckQueue, InstantCheckLeavesAccountBeingChecked) {
  box.WriteInteger(CheckingSandbox::Account("a"), "Status", 2);
  box.Run({"INSTANTCHECK", "0"});
  EXPECT_EQ(Status("a"), 2);
  EXPECT_FALSE(box.ValueExists(CheckingSandbox::Account("a"), "ErrorCount"));
  box.Run({"INSTANTCHECK", "9"});
  EXPECT_EQ(box.Run({"LISTSERVERS"}), "a\tb\tc");
}

TEST_F(CheckQueue, ResetNewItemCountTouchesNothingElse) {
  box.WriteInteger(CheckingSandbox::Account("b"), "NewItemsCount", 4);
  box.WriteInteger(CheckingSandbox::Account("b"), "UnreadCount", 6);
  box.Run({"RESETNEWITEMCOUNT", "1"});
  EXPECT_EQ(box.ReadInteger(CheckingSandbox::Account("b"), "NewItemsCount"), 0);
  EXPECT_EQ(box.ReadInteger(CheckingSandbox::Account("b"), "UnreadCount"), 6);
}

TEST_F(CheckQueue, ErrorCountGrowsToPermanentAndStopsAtThousand) {
  box.Run({"INSTANTCHECK", "0"});
  EXPECT_EQ(box.ReadInteger(CheckingSandbox::Account("a"), "ErrorCount"), 1);
  EXPECT_EQ(box.ReadInteger(CheckingSandbox::Account("a"), "PermanentError"), 0);
  box.Run({"INSTANTCHECK", "0"});
  EXPECT_EQ(box.ReadInteger(CheckingSandbox::Account("a"), "ErrorCount"), 2);
  EXPECT_EQ(box.ReadInteger(CheckingSandbox::Account("a"), "PermanentError"), 1);
  box.WriteInteger(CheckingSandbox::Account("a"), "ErrorCount", 999);
  box.Run({"INSTANTCHECK", "0"});
  box.Run({"INSTANTCHECK", "0"});
  EXPECT_EQ(box.ReadInteger(CheckingSandbox::Account("a"), "ErrorCount"), 1000);
}

// Eight engines at once on one store: every account keeps exactly one entry and the numbering
// stays whole, however the runs interleave.
TEST_F(CheckQueue, ConcurrentRunsKeepQueueWhole) {
  for (const char* name : {"d", "e", "f"}) box.AddAccount(name);
  std::vector<std::thread> engines;
  for (int i = 0; i < 8; ++i) {
    engines.emplace_back([&, i] {
      if (i % 2 == 0) box.Run({"ADDQUEUE", "0", "1", "2", "3", "4", "5"});
      box.Run({"QUEUE"});
    });
  }
  for (auto& engine : engines) engine.join();
  auto services = Services(box.Queue());
  std::sort(services.begin(), services.end());
  EXPECT_EQ(services, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
  ExpectWellNumbered(box.Queue());
  EXPECT_EQ(box.ReadInteger("Settings", "CurrentlyRetrieving"), 0);
  EXPECT_EQ(box.ReadInteger("Settings", "BuildingQueue"), 0);
}

}  // namespace

// The check queue and the busy marks, through the real engine. Accounts use a protocol that
// fails at once, so every check here is a quick failed one.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/os/process_identity.h"
#include "platform/text/utf.h"
#include "tests/checking/checking_sandbox.h"

namespace {

using bf::testing::CheckingSandbox;
using bf::testing::QueueEntry;

// Keeps the queue's order, so comparing the result checks the order of the entries as well as
// which accounts have one.
std::vector<std::string> Services(const std::vector<QueueEntry>& queue) {
  std::vector<std::string> services;
  for (const auto& entry : queue) services.push_back(entry.service);
  return services;
}

// Entries numbered 0, 1, ... with Id and QueuePosition matching the key name.
void ExpectWellNumbered(const std::vector<QueueEntry>& queue) {
  for (std::size_t i = 0; i < queue.size(); ++i) {
    char name[21];  // up to 20 digits of a 64-bit size and the terminator
    // Pads to twelve digits, so index 1 gives "000000000001". Names of one width sort as text in
    // the order of their numbers.
    std::snprintf(name, sizeof name, "%012zu", i);
    EXPECT_EQ(queue[i].name, name);
    EXPECT_EQ(queue[i].id, name);
    EXPECT_EQ(queue[i].position, static_cast<std::int32_t>(i));
  }
}

// Each test starts on a sandbox of its own with the accounts a, b and c, which the commands below
// address as 0, 1 and 2.
class CheckQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a", "b", "c"}) box.AddAccount(name);
  }
  // In these tests 1 stands for queued, 2 for being checked and 3 for a check that failed. An
  // account without a Status value reads as 0.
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
  // The mark must be down again when ADDQUEUE ends, because a raised one stops QUEUE whatever its
  // age (the "building" case of BusyMarksHoldQueueBack).
  EXPECT_EQ(box.ReadInteger("Settings", "BuildingQueue"), 0);
}

TEST_F(CheckQueue, AddQueueOfUnknownIdentifierDoesNothing) {
  box.Run({"ADDQUEUE", "7"});
  EXPECT_TRUE(box.Queue().empty());
  // The unknown identifier must not have added an account of its own.
  EXPECT_EQ(box.Run({"LISTSERVERS"}), "a\tb\tc");
}

TEST_F(CheckQueue, AddQueueSkipsAccountBeingCheckedUntilStale) {
  struct Case {
    double minutesSinceUpdate;
    bool queued;
  };
  // Three and six minutes lie on either side of the age at which a's mark goes stale. The order
  // counts, since both cases share one store: the stale case leaves an entry behind, which would
  // spoil the fresh case's expected size of 0.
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
  // a leaves position 0, b and c move up to 0 and 1, and the failed a goes back in at 2. It keeps
  // Status 3 while it waits there, not the 1 of an account that was just added.
  EXPECT_EQ(Services(queue), (std::vector<std::string>{"b", "c", "a"}));
  ExpectWellNumbered(queue);
  EXPECT_EQ(Status("a"), 3);
  EXPECT_EQ(box.ReadString(CheckingSandbox::Account("a"), "StatusInfo"), u"1_1_Account settings are not valid.");
  EXPECT_EQ(Status("b"), 1);
  EXPECT_EQ(box.ReadInteger("Settings", "CurrentlyRetrieving"), 0);
  // A LastRun that was never written reads as 0, far in the past, so this also fails when the run
  // leaves no time behind.
  EXPECT_GT(box.ReadDateTime("Settings", "LastRun"), CheckingSandbox::MinutesAgo(1));
}

TEST_F(CheckQueue, BusyMarksHoldQueueBack) {
  struct Case {
    const char* name;
    int building, retrieving;
    double minutesSinceRun;
    bool works;
  };
  // The building mark holds the queue even after 60 minutes; only the retrieving mark wears off,
  // somewhere between 2 and 10 minutes after LastRun.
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
    // The marks are written after ADDQUEUE so that they meet the QUEUE run alone. Written before
    // it, they could change how the entry is made, or be cleared when the building ends.
    box.WriteInteger("Settings", "BuildingQueue", c.building);
    box.WriteInteger("Settings", "CurrentlyRetrieving", c.retrieving);
    box.WriteDateTime("Settings", "LastRun", CheckingSandbox::MinutesAgo(c.minutesSinceRun));
    box.Run({"QUEUE"});
    EXPECT_EQ(Status("a"), c.works ? 3 : 1);
  }
}

// Holders as another process would have recorded them: "host boot pid start".
struct Holder {
  const char* name;
  // A function, so that the identity is made while its case runs and not during static
  // initialization. If OwnIdentity throws, it does so inside the test, where GoogleTest reports
  // it.
  std::function<std::string()> identity;
  // Whether the engine must take the holder for ended, and so release its marks without waiting
  // for them to age.
  bool gone;
};

// This test process's identity; the holder cases cannot be built without one.
std::string OwnIdentity() {
  bf::Result<std::string> identity = bf::os::OwnProcessIdentity();
  if (!identity) throw std::runtime_error(identity.message());
  return *identity;
}

// Swaps the third word: "host boot 100 start" with pid 250 becomes "host boot 250 start". The
// identity must have four words, since they are indexed without a check.
std::string WithPid(const std::string& identity, pid_t pid) {
  std::vector<std::string> words;
  std::istringstream in(identity);
  for (std::string word; in >> word;) words.push_back(word);
  return words[0] + " " + words[1] + " " + std::to_string(pid) + " " + words[3];
}

// Host, boot and start time stay those of this live process; the pid is that of a child that has
// already been waited for. So the pid is what tells this holder from the "running engine" one.
std::string IdentityOfAnEndedProcess() {
  const pid_t child = ::fork();
  // _exit leaves out the exit handlers and the flushing of buffered output, both of which the
  // child has copied from the test process.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return WithPid(OwnIdentity(), child);
}

// A holder counts as gone only where this machine can tell: its process has ended, or its boot is
// over. A pid from another machine says nothing about processes here, and without a holder there
// is nothing to look up, so those marks must age.
const Holder kHolders[] = {
    {"ended engine", IdentityOfAnEndedProcess, true},
    {"running engine", OwnIdentity, false},
    {"engine of another machine",
     [] { return "elsewhere" + OwnIdentity().substr(OwnIdentity().find(' ')); }, false},
    {"engine of an earlier boot",
     [] {
       std::string identity = OwnIdentity();
       const std::size_t boot = identity.find(' ') + 1;
       // Changes the first character of the boot word to one that surely differs: '0' becomes '1',
       // anything else becomes '0'.
       identity[boot] = identity[boot] == '0' ? '1' : '0';
       return identity;
     },
     true},
    {"no holder recorded", [] { return std::string(); }, false},
};

// A busy mark whose engine no longer runs here is stale at once; the Timeout rule stays for
// the others.
TEST_F(CheckQueue, BusyMarkOfAnEngineThatEndedIsStaleAtOnce) {
  for (const auto& holder : kHolders) {
    SCOPED_TRACE(holder.name);
    box.Run({"CLEARALL"});
    box.AddAccount("a");
    box.AddAccount("b");
    // Only a is queued. b stays outside with a mark of its own, so that the queue's mark and an
    // account's mark are tested apart.
    box.Run({"ADDQUEUE", box.Identifier("a")});
    box.WriteInteger("Settings", "CurrentlyRetrieving", 1);
    // One minute is too short for either mark to go stale by age, so a release can only come from
    // the recorded holder.
    box.WriteDateTime("Settings", "LastRun", CheckingSandbox::MinutesAgo(1));
    box.WriteInteger(CheckingSandbox::Account("b"), "Status", 2);
    box.WriteDateTime(CheckingSandbox::Account("b"), "LastUpdate", CheckingSandbox::MinutesAgo(1));
    // With no identity the values are not written at all, so that case tests a missing holder and
    // not an empty one.
    if (const std::string identity = holder.identity(); !identity.empty()) {
      box.WriteString("Settings", "RetrievingEngine", bf::text::U16(identity));
      box.WriteString(CheckingSandbox::Account("b"), "CheckingEngine", bf::text::U16(identity));
    }
    box.Run({"QUEUE"});
    EXPECT_EQ(Status("a"), holder.gone ? 3 : 1);
    // QUEUE above met the mark in Settings; this meets the one on b. A released b is queued and
    // goes from 2 to 1, a held one stays at 2.
    box.Run({"ADDQUEUE", box.Identifier("b")});
    EXPECT_EQ(Status("b"), holder.gone ? 1 : 2);
  }
}

// The real thing: an engine killed in the middle of a check, a server that never answers.
TEST_F(CheckQueue, AKilledEngineDoesNotHoldTheQueue) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, so bind picks a free one, and getsockname below puts it into address for
  // AddAccount.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Nothing here calls accept. The system completes the connection from the backlog, so the engine
  // connects and then waits for a greeting that never comes.
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  box.AddAccount("silent", "IMAP4", "127.0.0.1", ntohs(address.sin_port));
  // The silent account goes in first, so the killed run is stuck on it while a still waits behind.
  box.Run({"ADDQUEUE", box.Identifier("silent"), box.Identifier("a")});
  box.RunFull({"QUEUE"}, {}, 2);  // killed while it waits for a greeting
  ::close(listener);
  // Both marks must have outlived the killed engine, or the steps below would prove nothing about
  // releasing them.
  ASSERT_EQ(Status("silent"), 2);
  ASSERT_EQ(box.ReadInteger("Settings", "CurrentlyRetrieving"), 1);
  // The queue's mark is only seconds old, so a can be checked now only because the engine that set
  // it has ended.
  box.Run({"QUEUE"});
  EXPECT_EQ(Status("a"), 3);
  box.Run({"ADDQUEUE", box.Identifier("silent")});
  EXPECT_EQ(Status("silent"), 1);
}

// The engines of earlier, finished checks are long gone; marks set afterwards by a writer that
// names no holder still keep to the Timeout rule.
TEST_F(CheckQueue, FreshMarksSetAfterFinishedChecksHoldTheQueueBack) {
  box.Run({"ADDQUEUE", box.Identifier("a")});
  box.Run({"QUEUE"});                              // the queue's mark, and a's
  box.Run({"INSTANTCHECK", box.Identifier("b")});  // b's mark
  ASSERT_EQ(Status("a"), 3);
  ASSERT_EQ(Status("b"), 3);

  // If the finished run's holder were still stored, this new mark would pass for that ended
  // engine's and be released at once.
  box.WriteInteger("Settings", "CurrentlyRetrieving", 1);
  box.WriteDateTime("Settings", "LastRun", CheckingSandbox::MinutesAgo(2));
  box.Run({"QUEUE"});
  EXPECT_EQ(Services(box.Queue()), (std::vector<std::string>{"a"}));
  // The count tells whether a was checked again: a second failure would make it 2, while Status 3
  // and the queue would look the same either way.
  EXPECT_EQ(box.ReadInteger(CheckingSandbox::Account("a"), "ErrorCount"), 1);

  box.WriteInteger(CheckingSandbox::Account("b"), "Status", 2);
  box.WriteDateTime(CheckingSandbox::Account("b"), "LastUpdate", CheckingSandbox::MinutesAgo(3));
  box.Run({"ADDQUEUE", box.Identifier("b")});
  EXPECT_EQ(Status("b"), 2);
  EXPECT_EQ(Services(box.Queue()), (std::vector<std::string>{"a"}));
}

TEST_F(CheckQueue, EmptyQueueChangesNothing) {
  box.Run({"QUEUE"});
  EXPECT_TRUE(box.Queue().empty());
  EXPECT_EQ(Status("a"), 0);
  // A missing value reads as 0 too, so this shows that no Status was written, not even a 0.
  EXPECT_FALSE(box.ValueExists(CheckingSandbox::Account("a"), "Status"));
}

TEST_F(CheckQueue, EntryOfRemovedAccountIsDroppedWithoutCheck) {
  box.Run({"ADDQUEUE", "0", "1"});
  box.Run({"REMOVESERVER", "a"});
  box.Run({"QUEUE"});
  // Dropped without renumbering the rest.
  const auto queue = box.Queue();
  ASSERT_EQ(queue.size(), 1u);
  // b keeps the key name it got at position 1. Had b been checked as well, it would have been
  // queued again under a new number.
  EXPECT_EQ(queue[0].name, "000000000001");
  EXPECT_EQ(queue[0].service, "b");
  // The final status read leaves an empty key behind.
  EXPECT_EQ(box.Run({"LISTSERVERS"}), "a\tb\tc");
  // A failed check writes StatusInfo, so its absence shows that a was never checked.
  EXPECT_FALSE(box.ValueExists(CheckingSandbox::Account("a"), "StatusInfo"));
}

TEST_F(CheckQueue, InstantCheckTakesAccountOutOfQueue) {
  box.Run({"ADDQUEUE", "0", "1", "2"});
  box.Run({"INSTANTCHECK", "1"});
  const auto queue = box.Queue();
  // b comes out of the middle, so c must move from 2 to 1. Unlike a failure under QUEUE, the
  // failed b is not put back.
  EXPECT_EQ(Services(queue), (std::vector<std::string>{"a", "c"}));
  ExpectWellNumbered(queue);
  EXPECT_EQ(Status("b"), 3);
  EXPECT_EQ(box.ReadInteger(CheckingSandbox::Account("b"), "ErrorCount"), 1);
}

TEST_F(CheckQueue, InstantCheckLeavesAccountBeingChecked) {
  box.WriteInteger(CheckingSandbox::Account("a"), "Status", 2);
  box.Run({"INSTANTCHECK", "0"});
  EXPECT_EQ(Status("a"), 2);
  // A check that ran would have failed and counted an error, so the missing value shows that none
  // did.
  EXPECT_FALSE(box.ValueExists(CheckingSandbox::Account("a"), "ErrorCount"));
  box.Run({"INSTANTCHECK", "9"});
  EXPECT_EQ(box.Run({"LISTSERVERS"}), "a\tb\tc");
}

TEST_F(CheckQueue, ResetNewItemCountTouchesNothingElse) {
  box.WriteInteger(CheckingSandbox::Account("b"), "NewItemsCount", 4);
  // Not 0, so that a reset reaching too far would show.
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
  // Starts just below the ceiling: the first check makes it 1000, and the second must leave it
  // there.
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
      // Even-numbered threads add all six accounts and then run the queue, odd ones only run it,
      // so adding, checking and putting back overlap.
      if (i % 2 == 0) box.Run({"ADDQUEUE", "0", "1", "2", "3", "4", "5"});
      box.Run({"QUEUE"});
    });
  }
  for (auto& engine : engines) engine.join();
  auto services = Services(box.Queue());
  // Which account was checked last depends on the interleaving, so only membership is compared. A
  // doubled entry would still show as a seventh name.
  std::sort(services.begin(), services.end());
  EXPECT_EQ(services, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
  ExpectWellNumbered(box.Queue());
  // With every engine finished, a mark still up would hold back the next run.
  EXPECT_EQ(box.ReadInteger("Settings", "CurrentlyRetrieving"), 0);
  EXPECT_EQ(box.ReadInteger("Settings", "BuildingQueue"), 0);
}

}  // namespace

// Every command word with odd operands: the engine answers, ends with exit code 0 and keeps its
// store whole, whatever it is given.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "platform/os/atomic_file.h"
#include "tests/support/engine_sandbox.h"

namespace {

constexpr const char* kWords[] = {
    "UPDATESERVER", "ADDSERVER", "CLEARALL", "NEWKELWARNING", "SETKELVERSION", "VERSION", "THEMELIST",
    "THEMEINFO", "THEMESOUNDS", "SYSTEMTHEMEINFO", "THEME", "SYSTEMTHEME", "BUILDBACKGROUND", "BUILDDB",
    "TESTSERVER", "GETIMAPFOLDERS", "GETMAIL", "VIEWATTACHMENT", "SAVEATTACHMENT", "VIEWATTACHMENTALL",
    "SAVEATTACHMENTALL", "SETREAD", "SETUNREAD", "DELETEMAIL", "PURGE", "CLIENT", "LISTIMAPFOLDERS", "GETID",
    "GETMAILBOXDATA", "CHECKUPDATES", "REMOVESERVER", "READREG", "WRITEREG", "RENAMESERVER", "LISTSERVERS",
    "GETSERVER", "ADDQUEUE", "INSTANTCHECK", "RESETNEWITEMCOUNT", "ENCRYPT", "QUEUE", "DEBUG"};

std::vector<std::vector<std::string>> OddOperandSets() {
  const std::string big(100 * 1024, 'z');
  return {{},
          {"?"},
          {"?", "?", "?", "?"},
          {"?\xff\xfe\xc0", "?\xed\xa0\x80", "?..\\..\\x"},
          {"?-1", "?99999999999999999999", "?0x7fffffff", "?$"},
          {"?" + big, "?" + big}};
}

std::string IntegrityOf(const std::string& path) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW)
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  return verdict;
}

}  // namespace

TEST(OddOperands, EveryCommandEndsCleanlyAndTheStoreStaysWhole) {
  bf::testing::EngineSandbox box;
  // Nothing here may reach the network: the update server is a closed local port.
  ASSERT_TRUE(bf::os::WriteFileAtomically(box.EngineDir() + "ostrel.conf", "UpdateServer = http://127.0.0.1:9\n"));
  box.Run({"ADDSERVER", "?acc"});
  // A failure that escapes a command waits for the watchdog; keep that short.
  box.WriteInteger("Settings", "WatchDogTimeOut", 2);
  for (const char* word : kWords) {
    for (const auto& operands : OddOperandSets()) {
      std::vector<std::string> arguments{word};
      arguments.insert(arguments.end(), operands.begin(), operands.end());
      SCOPED_TRACE(std::string(word) + " with " + std::to_string(operands.size()) + " operands");
      const auto result = box.RunFull(arguments, {{"HOME", box.Root()}}, 30);
      EXPECT_EQ(result.exitCode, 0) << result.errors;
      // CLEARALL takes the watchdog setting with it; put it back for the next run.
      if (std::string(word) == "CLEARALL") {
        box.Run({"VERSION"});
        box.WriteInteger("Settings", "WatchDogTimeOut", 2);
      }
    }
  }
  EXPECT_EQ(IntegrityOf(box.StorePath()), "ok");
  // The store still works for the next caller.
  box.Run({"WRITEREG", "?After", "?fine"});
  EXPECT_EQ(box.Run({"READREG", "?After"}), "fine");
}

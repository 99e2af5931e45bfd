// The command frame, seen from outside: the real engine binary on a private store.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/os/atomic_file.h"
#include "platform/text/utf.h"
#include "tests/support/engine_sandbox.h"

using bf::testing::EngineSandbox;

TEST(EngineFrame, NoArgumentOrAnUnknownWordDoesNothing) {
  EngineSandbox box;
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"NOSUCHWORD"}, {"?QUEUE"}}) {
    const auto result = box.RunFull(arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "");
  }
}

TEST(EngineFrame, FreshStoreGetsTheDefaultsAndKeepsChangedOnes) {
  EngineSandbox box;
  box.Run({"VERSION"});
  EXPECT_EQ(box.ReadInteger("Settings", "WatchDogTimeOut"), 300);
  EXPECT_EQ(box.ReadInteger("Settings", "CurrentlyRetrieving"), 0);
  EXPECT_EQ(box.ReadInteger("Settings", "AllowOnlyOneInstance"), 1);
  EXPECT_EQ(box.ReadInteger("Settings", "Timeout"), 5);
  EXPECT_TRUE(box.ValueExists("Settings", "LastRun"));
  EXPECT_EQ(box.ReadString("Settings", "Output"), u"output");
  EXPECT_EQ(box.ReadString("Settings", "Attachments"), u"attachments");
  for (const char* name : {"TestOutput", "TestFlag", "TestStage", "UpdateCheck", "UpdateResponse"}) {
    EXPECT_TRUE(box.ValueExists("Transfer", name)) << name;
    EXPECT_EQ(box.ReadString("Transfer", name), u"") << name;
  }
  // Defaults are written only when missing; empty names are replaced at start-up.
  box.WriteInteger("Settings", "Timeout", 9);
  box.WriteString("Settings", "Output", u"");
  box.WriteString("Settings", "Attachments", u"");
  box.Run({"VERSION"});
  EXPECT_EQ(box.ReadInteger("Settings", "Timeout"), 9);
  EXPECT_EQ(box.ReadString("Settings", "Output"), u"MailCache");
  EXPECT_EQ(box.ReadString("Settings", "Attachments"), u"AttachmentCache");
  // Deleted settings come back on the next run.
  ASSERT_TRUE(box.Store().DeleteKey({u"Software", u"Brindlefold", u"Ostrel", u"Settings"}).ok());
  box.Run({"READREG", "?TestFlag"});
  EXPECT_EQ(box.ReadInteger("Settings", "WatchDogTimeOut"), 300);
}

TEST(EngineFrame, CommandWordIsUpperCasedAndTrimmedOperandsFollowTheQuestionMarkRule) {
  EngineSandbox box;
  struct Case { std::string operand; std::u16string stored; };
  const Case cases[] = {{"?", u""}, {"?abc", u"abc"}, {"abc", u"abc"}, {"??x", u"?x"}, {"", u""}};
  for (const auto& c : cases) {
    box.Run({"  writereg ", "?Value", c.operand});
    EXPECT_EQ(box.ReadString("Transfer", "Value"), c.stored) << c.operand;
  }
  // Operand 2 is the value name: "?Name" and "Name" are the same value.
  box.Run({"WRITEREG", "Plain", "?1"});
  EXPECT_EQ(box.Run({"ReadReg", "?Plain"}), "1");
}

// Replies are Windows-1252, the code page of the files the callers read beside them.
TEST(EngineFrame, ReplyIsWindows1252) {
  EngineSandbox box;
  struct Case { const char* utf8; std::string reply; };
  const Case cases[] = {
      {"caf\xc3\xa9", "caf\xe9"},                          // Latin-1 range: the same byte
      {"5\xe2\x82\xac \xe2\x80\x93 \xe2\x80\x9cq\xe2\x80\x9d \xe2\x80\xa6",  // euro, dash, quotes, ellipsis
       "5\x80 \x96 \x93q\x94 \x85"},
      {"\xc5\xa0\xc5\x93\xc5\xb8", "\x8a\x9c\x9f"},              // more of the 27
      {"\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d", "\x81\x8d\x8f\x90\x9d"},  // the undefined five
      {"\xc2\x80 \xc4\x85 \xe4\xb8\xad \xf0\x9f\x98\x80", "? ? ? ?"},  // not in the code page
  };
  for (const Case& c : cases) {
    box.Run({"WRITEREG", "?Reply", std::string("?") + c.utf8});
    EXPECT_EQ(box.Run({"READREG", "?Reply"}), c.reply) << c.utf8;
  }
  EXPECT_EQ(box.Run({"READREG", "?NeverWritten"}), "");
  // ENCRYPT replies with the low bytes of the ciphered units: 0xC0A7 - 'a' - 1 = 0xC045.
  EXPECT_EQ(box.Run({"ENCRYPT", "?a"}), "E");
  EXPECT_EQ(box.Run({"ENCRYPT", "?"}), "");
}

// The engine key in ostrel.conf counts only when the whole value is one 32-bit number, decimal or
// "0x" hexadecimal; anything else leaves the built-in key. ENCRYPT shows which key is in use: the
// low byte of (key - 'a' - 1).
TEST(EngineFrame, EngineKeyOfTheInstallationFileIsAWholeNumberOrIgnored) {
  constexpr std::uint32_t kBuiltInKey = 0x3D96C0A7;
  struct Case { const char* line; std::uint32_t key; };
  const Case cases[] = {
      {"EngineKey = 100", 100},           {"EngineKey = 0x1F", 0x1F},
      {"enginekey=0X1a0", 0x1A0},         {"EngineKey = 007", 7},
      {"EngineKey = 4294967295", 0xFFFFFFFF}, {"EngineKey = 0xFFFFFFFF", 0xFFFFFFFF},
      {"EngineKey = -5", kBuiltInKey},    {"EngineKey = +7", kBuiltInKey},
      {"EngineKey = 4294967396", kBuiltInKey},  // 100 past the 32-bit range
      {"EngineKey = 0x100000000", kBuiltInKey}, {"EngineKey = 0x", kBuiltInKey},
      {"EngineKey = 0x-1", kBuiltInKey},  {"EngineKey = 12abc", kBuiltInKey},
      {"EngineKey = 1 2", kBuiltInKey},   {"EngineKey =", kBuiltInKey},
      {"EngineKey = \xef\xbc\x91", kBuiltInKey},  // a fullwidth digit one
  };
  EngineSandbox box;
  for (const Case& c : cases) {
    ASSERT_TRUE(bf::os::WriteFileAtomically(box.EngineDir() + "ostrel.conf", std::string(c.line) + "\n"));
    EXPECT_EQ(box.Run({"ENCRYPT", "?a"}), std::string(1, static_cast<char>((c.key - 'a' - 1) & 0xFF))) << c.line;
  }
}

TEST(EngineFrame, OddOperandsNeitherCrashNorCorrupt) {
  EngineSandbox box;
  // One argument may hold at most 128 KiB on Linux; a megabyte arrives as several of them.
  const std::string big(120 * 1024, 'x');
  std::vector<std::string> arguments{"WRITEREG", "?Big", "?" + big};
  arguments.resize(10, big);
  EXPECT_EQ(box.RunFull(arguments).exitCode, 0);
  EXPECT_EQ(box.Run({"READREG", "?Big"}), big);
  EXPECT_EQ(box.RunFull({"WRITEREG", "?Bad", "?a\xff\xfe" "b"}).exitCode, 0);
  EXPECT_EQ(box.Run({"READREG", "?Bad"}), "a??b");  // U+FFFD is not in Windows-1252
  EXPECT_EQ(box.RunFull({"READREG"}).exitCode, 0);
}

TEST(EngineFrame, AClosedStandardOutputDoesNotKillTheEngine) {
  EngineSandbox box;
  box.Run({"WRITEREG", "?X", "?hello"});
  const std::string engine = box.EngineDir() + "ostrel";
  const std::string config = "XDG_CONFIG_HOME=" + box.ConfigHome();
  // Standard output closed, then a pipe whose reader has gone.
  for (const char* script : {"\"$0\" READREG ?X >&-; echo $?", "\"$0\" READREG ?X | true; echo ${PIPESTATUS[0]}"}) {
    std::string command = "env '" + config + "' bash -c '" + std::string(script) + "' '" + engine + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[64] = {};
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    ::pclose(pipe);
    EXPECT_EQ(std::string(buffer, n), "0\n") << script;
  }
}

TEST(EngineFrame, AStoreThatIsNoDatabaseIsToldOnceAndLeftAsItWas) {
  EngineSandbox box;
  ASSERT_EQ(::system(("mkdir -p '" + box.ConfigHome() + "/brindlefold'").c_str()), 0);
  const std::string garbage = "this is not a database\n" + std::string(4096, '#');
  ASSERT_TRUE(bf::os::WriteFileAtomically(box.StorePath(), garbage));
  box.RunFull({"WRITEREG", "?X", "?y"});
  const auto result = box.RunFull({"READREG", "?X"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "");
  std::size_t mentions = 0;
  for (std::size_t at = result.errors.find("store"); at != std::string::npos; at = result.errors.find("store", at + 1))
    ++mentions;
  EXPECT_EQ(mentions, 1u) << result.errors;
  std::string after;
  ASSERT_TRUE(bf::os::ReadWholeFile(box.StorePath(), after));
  EXPECT_EQ(after, garbage);
}

TEST(EngineFrame, ManyEnginesWritingAtOnceLoseNothing) {
  EngineSandbox box;
  constexpr int kEngines = 8, kWrites = 12;
  std::vector<std::thread> runners;
  for (int e = 0; e < kEngines; ++e)
    runners.emplace_back([&, e] {
      for (int w = 0; w < kWrites; ++w)
        box.Run({"WRITEREG", "?V" + std::to_string(e) + "_" + std::to_string(w), "?" + std::to_string(e * 100 + w)});
    });
  for (auto& runner : runners) runner.join();
  for (int e = 0; e < kEngines; ++e)
    for (int w = 0; w < kWrites; ++w)
      EXPECT_EQ(box.ReadString("Transfer", "V" + std::to_string(e) + "_" + std::to_string(w)),
                bf::text::U16(std::to_string(e * 100 + w)));
}

TEST(EngineFrame, DebugWithoutADisplayPrintsBothMessages) {
  EngineSandbox box;
  const auto result = box.RunFull({"DEBUG"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "");
  EXPECT_NE(result.errors.find("Encryption test completed succesfully!\n"), std::string::npos);
  EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 2);
}

// The watchdog counts only while a dialog is open: DEBUG's message box on a virtual display.
TEST(EngineFrame, WatchdogEndsAnEngineWaitingInADialog) {
  if (::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  const std::string display = ":" + std::to_string(90 + ::getpid() % 500);
  pid_t xvfb = -1;
  std::vector<std::string> xargs{"Xvfb", display, "-nolisten", "tcp", "-screen", "0", "640x480x24"};
  std::vector<char*> argv;
  for (auto& a : xargs) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  ASSERT_EQ(posix_spawnp(&xvfb, "Xvfb", &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  std::this_thread::sleep_for(std::chrono::milliseconds(700));

  EngineSandbox box;
  box.Run({"VERSION"});
  box.WriteInteger("Settings", "WatchDogTimeOut", 0);
  char runtime[] = "/tmp/bf-runtime-XXXXXX";
  const std::map<std::string, std::string> env{{"DISPLAY", display}, {"XDG_RUNTIME_DIR", ::mkdtemp(runtime)},
                                               {"QT_QPA_PLATFORM", "xcb"}};
  const auto started = std::chrono::steady_clock::now();
  const auto result = box.RunFull({"DEBUG"}, env, 30);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ::kill(xvfb, SIGTERM);
  ::waitpid(xvfb, nullptr, 0);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_LT(seconds, 10.0);
  EXPECT_EQ(box.ReadString("Settings", "LastFatalError").rfind(u"Application Timeout exceeded, time of event ", 0), 0u);
}

// Every request starts an engine: commands that need no mail, HTTP, PNG or dialog must not load
// those libraries.
TEST(EngineFrame, StoreCommandsLoadNoHeavyLibrary) {
  EngineSandbox box;
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"READREG", "?X"}, {"WRITEREG", "?X", "?y"}, {"ENCRYPT", "?x"}, {"LISTSERVERS"}}) {
    const auto result = box.RunFull(arguments, {{"LD_DEBUG", "libs"}});
    for (const char* heavy : {"libssl", "libcrypto", "libgmime", "libglib", "libcurl", "libpng", "libQt6"})
      EXPECT_EQ(result.errors.find(heavy), std::string::npos) << arguments[0] << " loaded " << heavy;
  }
}

// Engines that meet a brand-new store file at the same moment: the ones that find another
// making the schema must wait for it, not give up on the store and lose their write.
TEST(EngineFrame, ABrandNewStoreMetByManyEnginesAtOnceKeepsEveryWrite) {
  constexpr int kRounds = 6, kEngines = 8;
  for (int round = 0; round < kRounds; ++round) {
    EngineSandbox box;
    std::vector<std::thread> runners;
    for (int e = 0; e < kEngines; ++e)
      runners.emplace_back([&, e] { box.Run({"WRITEREG", "?First" + std::to_string(e), "?" + std::to_string(e)}); });
    for (auto& runner : runners) runner.join();
    for (int e = 0; e < kEngines; ++e)
      EXPECT_EQ(box.ReadString("Transfer", "First" + std::to_string(e)), bf::text::U16(std::to_string(e)))
          << "round " << round << ", engine " << e;
  }
}

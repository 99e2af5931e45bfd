// VERSION, SETKELVERSION, NEWKELWARNING and CHECKUPDATES of the real engine.
#include <gtest/gtest.h>

#include "platform/os/atomic_file.h"
#include "tests/support/engine_sandbox.h"
#include "tests/themes/loopback_http_server.h"

namespace ostrel::themes {
namespace {

// The engine's program file holds this marker once, followed directly by a version field of
// kFieldBytes bytes. Both constants must match the layout in the engine, because the helpers below
// patch the file in place.
constexpr std::string_view kMarker = "OSTREL-VERSION:";
constexpr std::size_t kFieldBytes = 32;

// The helpers change the sandbox's program file and configuration, and each test has its own
// sandbox, so a patched version does not reach other tests.
class VersionCommands : public ::testing::Test {
 protected:
  // Rewrites the version record of the sandbox's engine file, as another build would have it.
  void ChangeEmbeddedVersion(std::string_view text) {
    const std::string program = box.EngineDir() + "ostrel";
    std::string bytes;
    ASSERT_TRUE(bf::os::ReadWholeFile(program, bytes));
    const std::size_t at = bytes.find(kMarker);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find(kMarker, at + 1), std::string::npos) << "the marker must occur once";
    std::string field(text);
    // Short texts are padded with zero bytes and longer ones would be cut, so exactly 32 bytes
    // replace 32 bytes. The file keeps its length and everything behind the field stays at its
    // offset, which the program needs in order to run.
    field.resize(kFieldBytes, '\0');
    bytes.replace(at + kMarker.size(), kFieldBytes, field);
    // The mode is given because the file must stay executable for the next run.
    ASSERT_TRUE(bf::os::WriteFileAtomically(program, bytes, 0755));
  }
  void RemoveVersionRecord() {
    const std::string program = box.EngineDir() + "ostrel";
    std::string bytes;
    ASSERT_TRUE(bf::os::ReadWholeFile(program, bytes));
    const std::size_t at = bytes.find(kMarker);
    ASSERT_NE(at, std::string::npos);
    // Changing one byte is enough to stop the marker from being found, and the rest of the program
    // stays in place.
    bytes[at] = 'X';
    ASSERT_TRUE(bf::os::WriteFileAtomically(program, bytes, 0755));
  }
  // This replaces the whole configuration file, so the server address is the only setting left in
  // it.
  void UseUpdateServer(const std::string& address) {
    ASSERT_TRUE(bf::os::WriteFileAtomically(box.EngineDir() + "ostrel.conf", "UpdateServer = " + address + "\n"));
  }
  bf::testing::EngineSandbox box;
};

// The record is removed last, because ChangeEmbeddedVersion needs the marker to find its place.
TEST_F(VersionCommands, VersionIsReadFromTheProgramFile) {
  EXPECT_EQ(box.Run({"VERSION"}), OSTREL_VERSION_TEXT);
  ChangeEmbeddedVersion("2.1.0.37");
  EXPECT_EQ(box.Run({"VERSION"}), "2.1.0.37");
  RemoveVersionRecord();
  EXPECT_EQ(box.Run({"VERSION"}), "");
}

// The warning needs both an account and a stored version that differs from the program's, where no
// stored version counts as different. The steps change one condition at a time; at the end the
// versions still differ, but deleting the accounts silences the warning.
TEST_F(VersionCommands, NewKelWarningOnlyWhileAnAccountExists) {
  EXPECT_EQ(box.Run({"NEWKELWARNING"}), "");  // no accounts, no version stored yet
  box.WriteString("ServerList\\home", "Server", u"mail.example.com");
  EXPECT_EQ(box.Run({"NEWKELWARNING"}), "NEW_KEL");
  box.Run({"SETKELVERSION"});
  // The empty u"" literal joined to the version text turns the whole into a UTF-16 literal, which
  // is what ReadString is compared with.
  EXPECT_EQ(box.ReadString("Settings", "KELVersion"), u"" OSTREL_VERSION_TEXT);
  EXPECT_EQ(box.Run({"NEWKELWARNING"}), "");
  ChangeEmbeddedVersion("2.1.0.37");
  EXPECT_EQ(box.Run({"NEWKELWARNING"}), "NEW_KEL");
  ASSERT_TRUE(box.Store().DeleteKey({u"Software", u"Brindlefold", u"Ostrel", u"ServerList"}).ok());
  EXPECT_EQ(box.Run({"NEWKELWARNING"}), "");
}

// The parameters travel in the address of a POST whose body is empty, hence the Content-Length of
// 0 and a request that ends with the blank line after the headers. The answer must be stored
// unchanged, tab included.
TEST_F(VersionCommands, CheckUpdatesPostsTheRequestAndStoresTheAnswer) {
  bf::testing::LoopbackHttpServer server(200, "<bfml>\tnewest 3.0</bfml>");
  UseUpdateServer("http://127.0.0.1:" + std::to_string(server.Port()));
  box.Run({"CHECKUPDATES"});
  const std::string request = server.Request();
  EXPECT_EQ(request.substr(0, request.find("\r\n")),
            "POST /pages/updateproduct.php?UpdateProduct=Tarnwick&Version=" OSTREL_VERSION_TEXT
            "&Format=bfml HTTP/1.1");
  for (const char* header : {"\r\nUser-Agent: TarnwickAgent\r\n", "\r\nAccept: text/html, */*\r\n",
                             "\r\nContent-Type: application/x-www-form-urlencoded\r\n", "\r\nContent-Length: 0\r\n"})
    EXPECT_NE(request.find(header), std::string::npos) << header << " in\n" << request;
  EXPECT_TRUE(request.ends_with("\r\n\r\n")) << "the form body is empty";
  EXPECT_EQ(box.ReadString("Transfer", "UpdateResponse"), u"<bfml>\tnewest 3.0</bfml>");
  EXPECT_EQ(box.ReadString("Transfer", "UpdateCheck"), u"1");
}

TEST_F(VersionCommands, CheckUpdatesClearsTheTransferValuesWhileItRuns) {
  box.WriteString("Transfer", "UpdateCheck", u"1");
  box.WriteString("Transfer", "UpdateResponse", u"old");
  // These start as "unread" so that a callback that never ran cannot pass for values that were
  // cleared.
  std::u16string checkWhileRunning = u"unread", responseWhileRunning = u"unread";
  bf::testing::LoopbackHttpServer server(200, "fresh", "text/html", [&] {
    checkWhileRunning = box.ReadString("Transfer", "UpdateCheck");
    responseWhileRunning = box.ReadString("Transfer", "UpdateResponse");
  });
  UseUpdateServer("http://127.0.0.1:" + std::to_string(server.Port()));
  box.Run({"CHECKUPDATES"});
  EXPECT_EQ(checkWhileRunning, u"");
  EXPECT_EQ(responseWhileRunning, u"");
  EXPECT_EQ(box.ReadString("Transfer", "UpdateResponse"), u"fresh");
  EXPECT_EQ(box.ReadString("Transfer", "UpdateCheck"), u"1");
}

TEST_F(VersionCommands, EveryFailedCheckStoresStatus98) {
  bf::testing::LoopbackHttpServer failing(500, "broken");
  // The server answers a single request, which is enough because only the first address leads to
  // it. The others fail earlier, for example at a port where nothing listens or at a scheme that
  // is not HTTP.
  const std::string addresses[] = {"http://127.0.0.1:" + std::to_string(failing.Port()),
                                   "http://127.0.0.1:" + std::to_string(bf::testing::UnusedLoopbackPort()),
                                   "ftp://127.0.0.1", ""};
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    UseUpdateServer(address);
    // Put back before each address, so that the status of the previous pass cannot satisfy the
    // check.
    box.WriteString("Transfer", "UpdateResponse", u"old");
    const auto result = box.RunFull({"CHECKUPDATES"});
    EXPECT_EQ(box.ReadString("Transfer", "UpdateResponse"), u"status\t98");
    // The stored answer says that the check failed; standard error says why.
    EXPECT_TRUE(result.errors.starts_with("The update check failed: ")) << result.errors;
    EXPECT_EQ(box.ReadString("Transfer", "UpdateCheck"), u"1");
  }
}

}  // namespace
}  // namespace ostrel::themes

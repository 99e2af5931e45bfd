// The TLS half of the mail layer is a part of its own: checks of plain accounts never map
// OpenSSL, TLS accounts open it on their first connection, and without a usable part an
// account that asks for TLS fails with the reason while plain accounts go on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/text/utf.h"
#include "tests/checking/checking_sandbox.h"
#include "tests/checking/scripted_server.h"
#include "tests/support/mailserver/mail_server_fixture.h"

namespace {

using bf::testing::CheckingSandbox;

constexpr const char* kPassword = "tls-part-pass";
// Searched for as parts of file names, so a library with a version number after ".so" matches as
// well.
constexpr const char* kOpenSslFiles[] = {"ostrel_tls.so", "libssl.so", "libcrypto.so"};

// Each test gets its own sandbox and its own mail user, but the mail server is shared by all of
// them.
class TlsPart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Running()) << server.Error();
    // The user is named after the running test, so tests on the shared server do not count each
    // other's mail. The two deliveries below are the TotalCount of 2 that the tests expect.
    user = bf::text::AsciiLower(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(server.AddUser(user, kPassword)) << server.Error();
    ASSERT_TRUE(server.Deliver(user, "Subject: one\n\nbody\n"));
    ASSERT_TRUE(server.Deliver(user, "Subject: two\n\nbody\n"));
  }
  // One check of the account "acc"; with LD_DEBUG=files standard error lists every file the
  // dynamic loader mapped, the parts opened at run time included.
  bf::testing::EngineResult Check() {
    // The loader's list and the engine's own messages both end up in result.errors, which the
    // tests search for either. SSL_CERT_FILE lets the engine verify the test server's certificate.
    return box.RunFull({"INSTANTCHECK", "0"}, {{"SSL_CERT_FILE", server.CaFile()}, {"LD_DEBUG", "files"}});
  }
  std::int32_t Number(const char* name) { return box.ReadInteger(CheckingSandbox::Account("acc"), name); }
  std::u16string StatusInfo() { return box.ReadString(CheckingSandbox::Account("acc"), "StatusInfo"); }
  std::string Peer(const std::string& host, std::uint16_t port) { return host + ":" + std::to_string(port); }

  bf::testing::MailServer& server = bf::testing::SharedMailServer();
  CheckingSandbox box;
  std::string user;
};

TEST_F(TlsPart, OnlyAccountsThatUseTlsMapOpenSsl) {
  struct Case {
    const char* name;
    const char* protocol;
    std::string host;
    std::uint16_t port;
    // 0 is a plain connection, 1 is TLS from the first byte, 2 starts plain and switches with
    // STARTTLS or STLS.
    int useSsl;
  };
  const Case cases[] = {
      {"plain IMAP4", "IMAP4", server.Host(), server.ImapPort(), 0},
      {"plain POP3", "POP3", server.Host(), server.Pop3Port(), 0},
      {"IMAP4 over TLS from the first byte", "IMAP4", server.Host(), server.ImapsPort(), 1},
      {"POP3 over TLS from the first byte", "POP3", server.Host(), server.Pop3sPort(), 1},
      {"IMAP4 with STARTTLS", "IMAP4", server.StartTlsHost(), server.ImapPort(), 2},
      {"POP3 with STLS", "POP3", server.StartTlsHost(), server.Pop3Port(), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left, so that "acc" can be added anew and is again the account
    // that index 0 checks.
    box.Run({"CLEARALL"});
    box.AddAccount("acc", c.protocol, c.host, c.port, user, kPassword, 10, c.useSsl);
    const auto result = Check();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Number("Status"), 0) << result.errors;
    EXPECT_EQ(Number("TotalCount"), 2);
    // Guards the loop below: if the loader had printed no list, the absence of the OpenSSL files
    // would prove nothing for a plain account.
    ASSERT_NE(result.errors.find("ostrel_mail.so"), std::string::npos) << "no file list on standard error";
    for (const char* file : kOpenSslFiles) {
      // Compares two truth values, so it fails in both directions: a plain account that mapped the
      // file and a TLS account that did not.
      EXPECT_EQ(result.errors.find(file) != std::string::npos, c.useSsl != 0) << file;
    }
  }
}

TEST_F(TlsPart, WithoutAUsablePartTlsAccountsFailWithTheReasonAndPlainOnesAreChecked) {
  namespace fs = std::filesystem;
  const fs::path part = box.EngineDir() + "ostrel_tls.so";
  struct Case {
    const char* name;
    void (*spoil)(const fs::path& part, const fs::path& engineDir);
    const char* reason;  // in what standard error says
  };
  // The order matters, since each case changes the file that the one before it left: the first
  // removes it, the second creates it again with text, the third replaces that text.
  const Case cases[] = {
      {"missing", [](const fs::path& part, const fs::path&) { fs::remove(part); }, "No such file"},
      {"not a shared object",
       [](const fs::path& part, const fs::path&) { std::ofstream(part) << std::string(200, 'x') << "\n"; },
       "invalid ELF header"},
      {"a part with another entry",
       [](const fs::path& part, const fs::path& engineDir) {
         // A real shared object that can be loaded but has no TLS entry, so the failure comes from
         // the symbol lookup and not from opening the file. Without overwrite_existing the copy
         // would fail on the text file of the previous case.
         fs::copy_file(engineDir / "ostrel_mime.so", part, fs::copy_options::overwrite_existing);
       },
       "no bf_tls_layer_v1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil(part, box.EngineDir());

    box.Run({"CLEARALL"});
    box.AddAccount("acc", "IMAP4", server.Host(), server.ImapsPort(), user, kPassword, 10, 1);
    auto result = Check();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Number("Status"), 3);
    EXPECT_EQ(StatusInfo(), u"1_1_Account settings are not valid.");
    // StatusInfo is the same general text for every cause, so the peer and the reason have to be
    // looked for on standard error.
    EXPECT_NE(result.errors.find("TLS with " + Peer(server.Host(), server.ImapsPort()) + " is not available"),
              std::string::npos)
        << result.errors;
    EXPECT_NE(result.errors.find(c.reason), std::string::npos) << result.errors;

    // STLS agreed, then no TLS to be had: the connection ends, no USER or PASS goes out.
    bf::testing::ScriptedServer scripted("+OK hi\r\n", {{"CAPA", "+OK\r\nSTLS\r\nUSER\r\n.\r\n"}, {"STLS", "+OK go\r\n"}});
    box.Run({"CLEARALL"});
    box.AddAccount("acc", "POP3", "127.0.0.1", scripted.Port(), user, kPassword, 10, 2);
    result = Check();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(StatusInfo(), u"1_1_Account settings are not valid.");
    EXPECT_EQ(scripted.Received(), (std::vector<std::string>{"CAPA", "STLS"}));
    EXPECT_NE(result.errors.find("TLS with " + Peer("127.0.0.1", scripted.Port()) + " is not available"),
              std::string::npos)
        << result.errors;

    box.Run({"CLEARALL"});
    // Leaves out the last arguments and uses the plain IMAP port. The part is still spoiled at
    // this point, so a finished check with both messages shows that a plain account does not
    // depend on it.
    box.AddAccount("acc", "IMAP4", server.Host(), server.ImapPort(), user, kPassword);
    result = Check();
    EXPECT_EQ(Number("Status"), 0) << result.errors;
    EXPECT_EQ(Number("TotalCount"), 2);
  }
}

}  // namespace

// The roots a TLS check trusts when no CA file is given are OpenSSL's default ones: the hashed
// certificate folder (SSL_CERT_DIR, else OpenSSL's own) and the bundle file (SSL_CERT_FILE, else
// OpenSSL's own). Every refusal keeps its reason whichever of them was asked.
#include <gtest/gtest.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/text/utf.h"
#include "tests/checking/checking_sandbox.h"
#include "tests/support/mailserver/mail_server_fixture.h"

namespace {

namespace fs = std::filesystem;
using bf::testing::CheckingSandbox;
using Environment = std::map<std::string, std::string>;

constexpr const char* kPassword = "tls-roots-pass";
// OpenSSL's wording when it finds no issuer for a certificate. It is expected for an empty folder,
// for a CA file without its hash name and for a server certificate from a foreign CA.
constexpr const char* kUnknownIssuer = "unable to get local issuer certificate";

// Gives an empty string when the file cannot be opened, so a missing error file does not stop the
// test that prints it.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Prepares a user with one message and three certificate folders, and takes SSL_CERT_FILE out of
// the test's own environment so that a case starts without it unless it sets one.
class TlsRoots : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Running()) << server.Error();
    // The engine runs get this environment; only the cases name a bundle file.
    if (const char* file = std::getenv("SSL_CERT_FILE")) savedCertFile = file;
    ::unsetenv("SSL_CERT_FILE");
    user = bf::text::AsciiLower(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(server.AddUser(user, kPassword)) << server.Error();
    ASSERT_TRUE(server.Deliver(user, "Subject: one\n\nbody\n"));
    roots = fs::path(box.Root()) / "roots";
    // The test CA under its subject hash (what "openssl rehash" links), the same file under its
    // own name only, and nothing at all.
    for (const char* folder : {"hashed", "unhashed", "empty"}) fs::create_directories(roots / folder);
    fs::copy_file(server.CaFile(), roots / "hashed" / "test-ca.pem");
    fs::copy_file(server.CaFile(), roots / "unhashed" / "test-ca.pem");
    // OpenSSL looks a CA up in a folder by a file name made from the subject hash, and rehash
    // creates the link with that name. Were this step to fail unnoticed, "hashed" would behave
    // like "unhashed", hence the ASSERT on the exit status.
    const std::string rehash = "openssl rehash '" + (roots / "hashed").string() + "'";
    ASSERT_EQ(std::system(rehash.c_str()), 0) << rehash;
  }

  // GoogleTest calls this even when an ASSERT in SetUp has failed, so the variable is restored for
  // later tests in the process. If it was not set before, it stays unset.
  void TearDown() override {
    if (savedCertFile) ::setenv("SSL_CERT_FILE", savedCertFile->c_str(), 1);
  }

  std::string Folder(const char* name) const { return (roots / name).string(); }
  std::int32_t Number(const char* name) { return box.ReadInteger(CheckingSandbox::Account("acc"), name); }

  bf::testing::MailServer& server = bf::testing::SharedMailServer();
  CheckingSandbox box;
  std::string user;
  fs::path roots;
  // Holds a copy, because the pointer from getenv need not stay valid after unsetenv.
  std::optional<std::string> savedCertFile;
};

struct Case {
  const char* name;
  const char* protocol;
  std::string host;
  std::uint16_t port;
  // 1 is TLS from the first byte, 2 is a plain connection that switches with STARTTLS or STLS.
  int useSsl;
  Environment environment;
  const char* refusal;  // nullptr: the check succeeds
};

// One check of "acc" as the case sets it up; errors is what the engine printed on standard error.
void ExpectVerdict(CheckingSandbox& box, const Case& c, const std::string& errors) {
  const std::int32_t status = box.ReadInteger(CheckingSandbox::Account("acc"), "Status");
  if (!c.refusal) {
    EXPECT_EQ(status, 0) << errors;
    // SetUp delivers exactly one message, so a count of 1 shows that the check got past the
    // handshake and read the mailbox.
    EXPECT_EQ(box.ReadInteger(CheckingSandbox::Account("acc"), "TotalCount"), 1);
    return;
  }
  EXPECT_EQ(status, 3) << errors;
  EXPECT_EQ(box.ReadString(CheckingSandbox::Account("acc"), "StatusInfo"), u"1_1_Account settings are not valid.");
  // The stored StatusInfo is the same for every refusal. Only standard error tells an untrusted
  // issuer from a wrong host name or an expired certificate, and the host ties the message to this
  // case.
  EXPECT_NE(errors.find("certificate of " + c.host), std::string::npos) << errors;
  EXPECT_NE(errors.find(c.refusal), std::string::npos) << errors;
}

TEST_F(TlsRoots, TheDefaultRootsComeFromTheHashedFolderOrTheFileTheEnvironmentNames) {
  const std::string hashed = Folder("hashed"), unhashed = Folder("unhashed"), empty = Folder("empty");
  const std::string missingFile = Folder("empty") + "/no-such-bundle.pem";
  // Where a case expects success, only one of the two sources holds the CA, which shows where the
  // root came from. The missing bundle file also keeps OpenSSL's own file out of the picture. The
  // last three cases trust the CA through the hashed folder, so the refusal must come from the
  // certificate itself.
  const Case cases[] = {
      {"test CA in a hashed SSL_CERT_DIR", "IMAP4", server.Host(), server.ImapsPort(), 1,
       {{"SSL_CERT_DIR", hashed}}, nullptr},
      {"the same over STLS", "POP3", server.StartTlsHost(), server.Pop3Port(), 2, {{"SSL_CERT_DIR", hashed}}, nullptr},
      {"an empty SSL_CERT_DIR and no file", "IMAP4", server.Host(), server.ImapsPort(), 1,
       {{"SSL_CERT_DIR", empty}}, kUnknownIssuer},
      {"the CA in SSL_CERT_DIR without its hash name", "POP3", server.Host(), server.Pop3sPort(), 1,
       {{"SSL_CERT_DIR", unhashed}}, kUnknownIssuer},
      {"SSL_CERT_FILE names the CA", "IMAP4", server.Host(), server.ImapsPort(), 1,
       {{"SSL_CERT_FILE", server.CaFile()}, {"SSL_CERT_DIR", empty}}, nullptr},
      {"SSL_CERT_FILE names no file, the CA hashed in SSL_CERT_DIR", "IMAP4", server.Host(), server.ImapsPort(), 1,
       {{"SSL_CERT_FILE", missingFile}, {"SSL_CERT_DIR", hashed}}, nullptr},
      {"SSL_CERT_FILE names no file, an empty SSL_CERT_DIR", "IMAP4", server.Host(), server.ImapsPort(), 1,
       {{"SSL_CERT_FILE", missingFile}, {"SSL_CERT_DIR", empty}}, kUnknownIssuer},
      {"hashed CA, certificate for another host", "IMAP4", server.WrongHost(), server.ImapsPort(), 1,
       {{"SSL_CERT_DIR", hashed}}, "address mismatch"},
      {"hashed CA, expired certificate", "POP3", server.ExpiredCertificateHost(), server.Pop3Port(), 2,
       {{"SSL_CERT_DIR", hashed}}, "certificate has expired"},
      {"hashed CA, certificate from another CA", "IMAP4", server.UnknownCaHost(), server.ImapPort(), 2,
       {{"SSL_CERT_DIR", hashed}}, kUnknownIssuer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.Run({"CLEARALL"});
    box.AddAccount("acc", c.protocol, c.host, c.port, user, kPassword, 10, c.useSsl);
    const auto result = box.RunFull({"INSTANTCHECK", "0"}, c.environment);
    EXPECT_EQ(result.exitCode, 0);
    ExpectVerdict(box, c, result.errors);
  }
}

// OpenSSL's own bundle file, seen by one engine run as holding only the test CA: the run is
// started in a mount namespace of its own in which the test CA is mounted over the file.
class TlsRootsFromTheSystemFile : public TlsRoots {
 protected:
  // Runs the engine through the shell and not through the sandbox, because the mount has to be
  // made inside the new namespace before the engine starts. It disappears with that namespace, so
  // the real bundle file is not changed. Returns what was printed on standard error.
  std::string CheckWithTheCaAsSystemFile(const Environment& environment) {
    const fs::path errors = roots / "errors.txt";
    // XDG_CONFIG_HOME points the engine at the sandbox's settings, so the results land where box
    // reads them.
    std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME='" + box.ConfigHome() + "'";
    for (const auto& [name, value] : environment) command += " " + name + "='" + value + "'";
    // The three quoted paths after the script become $0, $1 and $2: the test CA, OpenSSL's default
    // bundle path and the engine. The && keeps the engine from running when the mount fails, and
    // exec makes the engine's exit status that of the command.
    command += " unshare -m sh -c 'mount --bind \"$0\" \"$1\" && exec \"$2\" INSTANTCHECK 0' '" + server.CaFile() +
               "' '" + X509_get_default_cert_file() + "' '" + box.EngineDir() + "ostrel' 2>'" + errors.string() + "'";
    const int exit = std::system(command.c_str());
    EXPECT_EQ(exit, 0) << command << "\n" << ReadFile(errors);
    return ReadFile(errors);
  }
};

TEST_F(TlsRootsFromTheSystemFile, AChainTheFolderCannotVerifyIsJudgedByTheFile) {
  // Making a mount namespace needs privileges that many containers and ordinary users lack, so
  // this is tried once before any case runs and the test is skipped if it fails.
  if (std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespace can be made here";
  // With an empty folder and SSL_CERT_FILE unset by SetUp, the mounted bundle file is the only
  // place left from which the test CA can come.
  const Environment emptyFolder{{"SSL_CERT_DIR", Folder("empty")}};
  const Case cases[] = {
      {"the CA only in the file", "IMAP4", server.Host(), server.ImapsPort(), 1, emptyFolder, nullptr},
      {"the CA only in the file, STARTTLS", "IMAP4", server.StartTlsHost(), server.ImapPort(), 2, emptyFolder,
       nullptr},
      {"the CA only in the file, certificate for another host", "POP3", server.WrongHost(), server.Pop3sPort(), 1,
       emptyFolder, "address mismatch"},
      {"the CA only in the file, expired certificate", "IMAP4", server.ExpiredCertificateHost(), server.ImapsPort(), 1,
       emptyFolder, "certificate has expired"},
      {"certificate from another CA", "IMAP4", server.UnknownCaHost(), server.ImapsPort(), 1, emptyFolder,
       kUnknownIssuer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box.Run({"CLEARALL"});
    box.AddAccount("acc", c.protocol, c.host, c.port, user, kPassword, 10, c.useSsl);
    // The engine run is an argument, so it has finished before ExpectVerdict reads the stored
    // status.
    ExpectVerdict(box, c, CheckWithTheCaAsSystemFile(c.environment));
  }
}

}  // namespace

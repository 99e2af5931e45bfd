#pragma once
// A private Dovecot for a test program, and a scripted fault server.
//
//   bf::testing::MailServer& server = bf::testing::SharedMailServer();  // started once
//   ASSERT_TRUE(server.Running()) << server.Error();
//   server.AddUser("ann", "secret");
//   server.Deliver("ann", bf::testing::ReadSample("utf8_subject.eml"), {"Seen"});
//   endpoint.port = server.ImapPort();  // host "localhost", trust server.CaFile()
//
// The server listens on loopback only: plain and implicit-TLS IMAP and POP3. TLS presents a
// certificate for localhost / 127.0.0.1 / 127.0.0.4 from the test CA; on WrongHost()
// (127.0.0.2) the same ports present one for another name, on UnknownCaHost() (127.0.0.3) one
// from a CA nobody trusts, on ExpiredCertificateHost() (127.0.0.5) one from the test CA that
// expired in 2021. On the plain ports of those three and of StartTlsHost() (127.0.0.4)
// the server refuses a login before STARTTLS / STLS (IMAP announces LOGINDISABLED); on
// localhost it allows one. Each test should use its own user names: users are never removed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace bf::os {
class ChildProcess;
}

namespace bf::testing {

class MailServer {
 public:
  // Starts Dovecot in a fresh folder below $TMPDIR (removed again unless BF_KEEP_MAILSERVER).
  MailServer();
  ~MailServer();
  MailServer(const MailServer&) = delete;
  MailServer& operator=(const MailServer&) = delete;

  bool Running() const { return m_running; }
  const std::string& Error() const { return m_error; }
  const std::string& Dir() const { return m_dir; }

  std::string Host() const { return "localhost"; }
  std::string WrongHost() const { return "127.0.0.2"; }
  std::string UnknownCaHost() const { return "127.0.0.3"; }
  std::string StartTlsHost() const { return "127.0.0.4"; }
  std::string ExpiredCertificateHost() const { return "127.0.0.5"; }
  // What the server logged so far (logins, and connections that ended before one).
  std::string Log() const;
  std::uint16_t ImapPort() const { return m_imapPort; }
  std::uint16_t ImapsPort() const { return m_imapsPort; }
  std::uint16_t Pop3Port() const { return m_pop3Port; }
  std::uint16_t Pop3sPort() const { return m_pop3sPort; }
  const std::string& CaFile() const { return m_caFile; }

  // Each returns false (and sets Error()) when the helper script failed.
  bool AddUser(const std::string& user, const std::string& password);
  bool AddFolder(const std::string& user, const std::string& folderUtf8);
  // Writes message (LF or CRLF line ends) into the user's Maildir: into new/ without flags,
  // into cur/ with them. Flags by name: Seen, Deleted, Flagged, Answered, Draft.
  bool Deliver(const std::string& user, const std::string& message,
               const std::vector<std::string>& flags = {}, const std::string& folderUtf8 = {});
  // Empties the user's INBOX so that Dovecot makes it anew: a new UIDVALIDITY, and the next
  // messages delivered get UIDs from 1 again.
  bool Rebuild(const std::string& user);
  // count small messages "Subject: Message 1" ... "Message <count>", in that order.
  bool Fill(const std::string& user, int count, const std::vector<std::string>& flags = {},
            const std::string& folderUtf8 = {});

 private:
  bool RunScript(const std::vector<std::string>& arguments);

  std::string m_dir;
  std::string m_caFile;
  std::uint16_t m_imapPort = 0, m_imapsPort = 0, m_pop3Port = 0, m_pop3sPort = 0;
  bool m_running = false;
  std::string m_error;
  int m_messageFiles = 0;
};

// One server per test program, started on first use and stopped when the program ends.
MailServer& SharedMailServer();

// The ready-made messages in tests/support/mailserver/samples/ (LF line ends).
std::string SamplePath(const std::string& name);
std::string ReadSample(const std::string& name);

// A loopback server that plays the same script to every connection (see faultserver.py):
// steps "send:TEXT" (escapes \r \n \xNN; "{tag}" is the first word of the line last
// received), "recv" (one line), "sleep:MS", "drip:MS:TEXT", "many:N:TEXT", "repeat" (what
// follows, until the client hangs up), "close".
class FaultServer {
 public:
  explicit FaultServer(const std::vector<std::string>& steps);
  ~FaultServer();
  FaultServer(const FaultServer&) = delete;
  FaultServer& operator=(const FaultServer&) = delete;

  bool Running() const { return m_port != 0; }
  std::uint16_t Port() const { return m_port; }
  // Every line received so far, over all connections, CRLF as sent.
  std::string Received() const;

 private:
  std::unique_ptr<bf::os::ChildProcess> m_process;
  std::string m_dir;
  std::uint16_t m_port = 0;
};

}  // namespace bf::testing

/*
 * Runs a real mail server and a scripted fault server for tests by starting Python scripts as
 * child processes. Each MailServer operation that changes something is one script run through
 * RunScript, which waits for the script to end and puts the reason for a failure into m_error; the
 * constructor then learns the ports from ports.env in the server's folder. FaultServer instead
 * keeps its script running as m_process and polls for a port file. Each server has its own
 * temporary folder, and its destructor deals with the process before it removes the folder.
 */
#include "tests/support/mailserver/mail_server_fixture.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/os/process.h"

namespace bf::testing {
namespace {

namespace fs = std::filesystem;

// mkdtemp replaces the six X's in place, so pattern must be a writable buffer and holds the real
// name afterwards. An empty result means failure, which both constructors check. An empty TMPDIR
// counts as unset.
std::string MakeTempDir(const char* prefix) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::map<std::string, std::string> ReadEnvFile(const std::string& path) {
  std::map<std::string, std::string> values;
  std::istringstream lines(ReadFile(path));
  for (std::string line; std::getline(lines, line);) {
    // Splitting at the first "=" leaves later ones in the value: "CA_FILE=/tmp/a=b" gives
    // "/tmp/a=b". Lines without "=" are skipped.
    std::size_t equals = line.find('=');
    if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
  }
  return values;
}

// A missing key and a value that does not start with a number both give 0, which the constructor
// takes as "no port".
std::uint16_t PortValue(const std::map<std::string, std::string>& values, const std::string& key) {
  auto found = values.find(key);
  return found == values.end() ? 0 : static_cast<std::uint16_t>(std::atoi(found->second.c_str()));
}

std::string JoinFlags(const std::vector<std::string>& flags) {
  std::string joined;
  for (const std::string& flag : flags) joined += (joined.empty() ? "" : ",") + flag;
  return joined;
}

// The variable's presence decides, not its value: even an empty BF_KEEP_MAILSERVER keeps the
// folder.
bool KeepFolders() { return std::getenv("BF_KEEP_MAILSERVER") != nullptr; }

}  // namespace

MailServer::MailServer() : m_dir(MakeTempDir("bf-mailserver-")) {
  if (m_dir.empty()) {
    m_error = "cannot create a folder for the mail server";
    return;
  }
  if (!RunScript({"start", m_dir})) return;
  auto values = ReadEnvFile(m_dir + "/ports.env");
  m_imapPort = PortValue(values, "IMAP_PORT");
  m_imapsPort = PortValue(values, "IMAPS_PORT");
  m_pop3Port = PortValue(values, "POP3_PORT");
  m_pop3sPort = PortValue(values, "POP3S_PORT");
  // operator[] yields an empty string for a missing CA_FILE, which the next check catches.
  m_caFile = values["CA_FILE"];
  m_running = m_imapPort && m_imapsPort && m_pop3Port && m_pop3sPort && !m_caFile.empty();
  if (!m_running) m_error = "the mail server wrote no usable ports.env";
}

MailServer::~MailServer() {
  // Past this check "stop" runs even when "start" failed, because a failed start may have left
  // something running.
  if (m_dir.empty()) return;
  (void)RunScript({"stop", m_dir});
  if (!KeepFolders()) {
    // The error_code overload reports failure without throwing; an exception leaving a destructor
    // would end the test program.
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
}

// arguments must not be empty, as front() names the command in the error texts.
bool MailServer::RunScript(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{BF_PYTHON, BF_MAILSERVER_SCRIPT};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  bf::Result<bf::os::ChildProcess> started = bf::os::ChildProcess::Start(BF_PYTHON, argv, true);
  if (!started) {
    m_error = started.message();
    return false;
  }
  bf::os::ChildProcess& child = *started;
  std::optional<bf::os::ProcessResult> result = child.Wait(60000);
  if (!result) {
    child.Kill();
    m_error = "mailserver.py " + arguments.front() + " did not finish";
    return false;
  }
  if (result->exitCode != 0) {
    m_error = "mailserver.py " + arguments.front() + " failed (see its standard error)";
    return false;
  }
  return true;
}

std::string MailServer::Log() const { return ReadFile(m_dir + "/dovecot.log"); }

bool MailServer::AddUser(const std::string& user, const std::string& password) {
  return RunScript({"adduser", m_dir, user, password});
}

bool MailServer::AddFolder(const std::string& user, const std::string& folderUtf8) {
  return RunScript({"folder", m_dir, user, folderUtf8});
}

bool MailServer::Deliver(const std::string& user, const std::string& message,
                         const std::vector<std::string>& flags, const std::string& folderUtf8) {
  std::string file = m_dir + "/incoming-" + std::to_string(++m_messageFiles) + ".eml";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // script reads it.
  std::ofstream(file, std::ios::binary) << message;
  std::vector<std::string> arguments{"deliver", m_dir, user, file};
  if (!flags.empty()) arguments.insert(arguments.end(), {"--flags", JoinFlags(flags)});
  if (!folderUtf8.empty()) arguments.insert(arguments.end(), {"--folder", folderUtf8});
  bool delivered = RunScript(arguments);
  fs::remove(file);
  return delivered;
}

bool MailServer::Rebuild(const std::string& user) { return RunScript({"rebuild", m_dir, user}); }

bool MailServer::Fill(const std::string& user, int count, const std::vector<std::string>& flags,
                      const std::string& folderUtf8) {
  std::vector<std::string> arguments{"fill", m_dir, user, std::to_string(count)};
  if (!flags.empty()) arguments.insert(arguments.end(), {"--flags", JoinFlags(flags)});
  if (!folderUtf8.empty()) arguments.insert(arguments.end(), {"--folder", folderUtf8});
  return RunScript(arguments);
}

MailServer& SharedMailServer() {
  // A failed start is not retried: later callers get the same object with the same Error().
  static MailServer server;  // stopped by its destructor when the test program exits
  return server;
}

std::string SamplePath(const std::string& name) { return std::string(BF_MAILSERVER_SAMPLES) + "/" + name; }

std::string ReadSample(const std::string& name) { return ReadFile(SamplePath(name)); }

FaultServer::FaultServer(const std::vector<std::string>& steps) : m_dir(MakeTempDir("bf-faultserver-")) {
  if (m_dir.empty()) return;
  std::string portFile = m_dir + "/port";
  std::vector<std::string> argv{BF_PYTHON, BF_FAULTSERVER_SCRIPT, portFile};
  argv.insert(argv.end(), steps.begin(), steps.end());
  bf::Result<bf::os::ChildProcess> started = bf::os::ChildProcess::Start(BF_PYTHON, argv, false);
  if (!started) return;  // no port: the test reports a server that did not start
  // The header just forward-declares ChildProcess, so code that creates or destroys this pointer
  // has to stay in this file.
  m_process = std::make_unique<bf::os::ChildProcess>(std::move(*started));
  for (int waited = 0; waited < 10000 && m_port == 0; waited += 10) {
    if (fs::exists(portFile)) {
      m_port = static_cast<std::uint16_t>(std::atoi(ReadFile(portFile).c_str()));
      break;
    }
    if (m_process->Wait(0)) break;  // it ended: no server
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::string FaultServer::Received() const {
  return m_dir.empty() || !fs::exists(m_dir + "/received") ? std::string() : ReadFile(m_dir + "/received");
}

FaultServer::~FaultServer() {
  // Waiting after the kill lets the process end before its folder goes. Unlike MailServer's, this
  // folder is removed whatever BF_KEEP_MAILSERVER says.
  if (m_process) {
    m_process->Kill();
    (void)m_process->Wait(5000);
  }
  if (!m_dir.empty()) {
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
}

}  // namespace bf::testing

// How much a check costs beyond the protocol floor.
//
// Against a private Dovecot, times INSTANTCHECK of the real engine (a process per check, as the
// gadget runs it) on mailboxes of 1,000 and 10,000 messages, IMAP4 and POP3 over plain
// loopback, against a minimal in-process client that sends only what any checker must: login,
// select, one FETCH of UIDs, flags and sizes (POP3: STAT, UIDL, LIST), the headers of the
// newest ten, logout. The engine runs with its stored lists cleared, so it too fetches ten
// headers. Then the engine's peak memory on a 100,000-message mailbox.
//
//   check_speed_bench [--runs N] [--no-large]
//
// The fixed part of every check is shown apart: a spawn of the engine that does nothing, and a
// check against a closed port (start-up, store, loading the mail layer, a refused connect).
//
// Each line: case, median milliseconds of engine and floor, their ratio. Answers are checked
// (message count, newest subject); a wrong answer fails the run.
#include <arpa/inet.h>
#include <netdb.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/store/scramble.h"
#include "platform/text/utf.h"
#include "tests/support/engine_sandbox.h"
#include "tests/support/mailserver/mail_server_fixture.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kNewest = 10;
constexpr const char* kPassword = "bench-pass";

double Milliseconds(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "check_speed_bench: %s\n", why.c_str());
  std::exit(1);
}

// --- the protocol floor ----------------------------------------------------------------------

class Line {
 public:
  explicit Line(std::uint16_t port) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Fail("cannot connect");
  }
  ~Line() { ::close(m_fd); }
  void Send(const std::string& text) {
    if (::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) Fail("send");
  }
  std::string Read() {
    for (;;) {
      const std::size_t end = m_buffer.find("\r\n");
      if (end != std::string::npos) {
        std::string line = m_buffer.substr(0, end);
        m_buffer.erase(0, end + 2);
        return line;
      }
      char chunk[65536];
      const ssize_t n = ::recv(m_fd, chunk, sizeof chunk, 0);
      if (n <= 0) Fail("connection closed");
      m_buffer.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // IMAP: lines up to the tagged answer (which must be OK).
  std::vector<std::string> Command(const std::string& tag, const std::string& command) {
    Send(tag + " " + command + "\r\n");
    std::vector<std::string> lines;
    for (std::string line = Read();; line = Read()) {
      if (line.rfind(tag + " ", 0) == 0) {
        if (line.compare(tag.size() + 1, 2, "OK") != 0) Fail(command + ": " + line);
        return lines;
      }
      lines.push_back(std::move(line));
    }
  }
  // POP3: one line, or a multi-line answer up to ".".
  std::vector<std::string> Pop(const std::string& command, bool multiLine) {
    Send(command + "\r\n");
    std::vector<std::string> lines{Read()};
    if (lines[0].rfind("+OK", 0) != 0) Fail(command + ": " + lines[0]);
    if (multiLine)
      for (std::string line = Read(); line != "."; line = Read()) lines.push_back(std::move(line));
    return lines;
  }

 private:
  int m_fd = -1;
  std::string m_buffer;
};

// Returns the message count it saw; the newest header must name the newest message.
std::size_t ImapFloor(std::uint16_t port, const std::string& user, std::size_t expected) {
  Line line(port);
  line.Read();
  line.Command("a1", "LOGIN " + user + " " + kPassword);
  line.Command("a2", "SELECT INBOX");
  std::vector<std::string> uids;
  for (const auto& reply : line.Command("a3", "FETCH 1:* (UID FLAGS RFC822.SIZE)")) {
    const std::size_t at = reply.find("UID ");
    if (at != std::string::npos) uids.push_back(reply.substr(at + 4, reply.find_first_not_of("0123456789", at + 4) - at - 4));
  }
  std::string set;
  for (std::size_t i = uids.size() > kNewest ? uids.size() - kNewest : 0; i < uids.size(); ++i)
    set += (set.empty() ? "" : ",") + uids[i];
  bool newest = false;
  for (const auto& reply : line.Command("a4", "UID FETCH " + set + " (BODY.PEEK[HEADER])"))
    newest |= reply == "Subject: Message " + std::to_string(expected);
  line.Command("a5", "LOGOUT");
  if (!newest) Fail("the floor client did not see the newest header");
  return uids.size();
}

std::size_t Pop3Floor(std::uint16_t port, const std::string& user, std::size_t expected) {
  Line line(port);
  line.Read();
  line.Pop("USER " + user, false);
  line.Pop(std::string("PASS ") + kPassword, false);
  line.Pop("STAT", false);
  const std::size_t count = line.Pop("UIDL", true).size() - 1;
  line.Pop("LIST", true);
  bool newest = false;
  for (std::size_t n = count; n > 0 && n + kNewest > count; --n)
    for (const auto& reply : line.Pop("TOP " + std::to_string(n) + " 0", true))
      newest |= reply == "Subject: Message " + std::to_string(expected);
  line.Pop("QUIT", false);
  if (!newest) Fail("the floor client did not see the newest header");
  return count;
}

// --- the engine ---------------------------------------------------------------------------------

struct EngineRun {
  double milliseconds = 0;
  long peakKilobytes = 0;
};

EngineRun RunEngine(const bf::testing::EngineSandbox& box, const std::vector<std::string>& arguments) {
  std::vector<std::string> strings{box.EngineDir() + "ostrel"};
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& item : strings) argv.push_back(item.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment{"XDG_CONFIG_HOME=" + box.ConfigHome()};
  for (char** entry = environ; *entry; ++entry)
    if (std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0) environment.emplace_back(*entry);
  std::vector<char*> envp;
  for (auto& item : environment) envp.push_back(item.data());
  envp.push_back(nullptr);

  const auto start = Clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) Fail("cannot start the engine");
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  return {Milliseconds(Clock::now() - start), usage.ru_maxrss};
}

struct Mailbox {
  std::string protocol;
  std::uint16_t port;
  std::string user;
  std::size_t count;
  std::size_t newest;  // number in the newest message's subject
};

void ClearStoredLists(bf::testing::EngineSandbox& box) {
  for (const char* list : {"Uid", "MD5", "FullUidList"}) box.WriteString("ServerList\\bench", list, u"");
}

void CheckAnswer(bf::testing::EngineSandbox& box, const Mailbox& mailbox) {
  const auto total = static_cast<std::size_t>(box.ReadInteger("ServerList\\bench", "TotalCount"));
  const auto subjects = ostrel::store::SplitList(box.ReadString("ServerList\\bench", "MailSubject"));
  const std::u16string newest = bf::text::U16("Message " + std::to_string(mailbox.newest));
  if (box.ReadInteger("ServerList\\bench", "Status") != 0 || total != mailbox.count || subjects.empty() ||
      subjects[0] != newest)
    Fail("the engine's check of " + mailbox.protocol + " " + std::to_string(mailbox.count) + " went wrong: " +
         bf::text::U8(box.ReadString("ServerList\\bench", "StatusInfo")));
}

void Prepare(bf::testing::EngineSandbox& box, const Mailbox& mailbox) {
  box.Run({"CLEARALL"});
  box.Run({"ADDSERVER", "bench"});
  box.Run({"UPDATESERVER", "bench", "?localhost", "?" + mailbox.protocol, "?" + std::to_string(mailbox.port),
           "?" + mailbox.user, std::string("?") + kPassword, "?10", "?", "?", "?0", "?INBOX", "?", "?", "?", "?", "?",
           "?"});
}

void Measure(bf::testing::EngineSandbox& box, const Mailbox& mailbox, int runs) {
  Prepare(box, mailbox);
  // The first look at a Maildir makes Dovecot build its indexes; neither side pays for that.
  RunEngine(box, {"INSTANTCHECK", "0"});
  std::vector<double> engine, steady, floor;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    const std::size_t seen = mailbox.protocol == "IMAP4" ? ImapFloor(mailbox.port, mailbox.user, mailbox.newest)
                                                         : Pop3Floor(mailbox.port, mailbox.user, mailbox.newest);
    floor.push_back(Milliseconds(Clock::now() - start));
    if (seen != mailbox.count) Fail("the floor client counted " + std::to_string(seen));
    ClearStoredLists(box);
    engine.push_back(RunEngine(box, {"INSTANTCHECK", "0"}).milliseconds);
    CheckAnswer(box, mailbox);
    steady.push_back(RunEngine(box, {"INSTANTCHECK", "0"}).milliseconds);
    CheckAnswer(box, mailbox);
  }
  const std::string name = mailbox.protocol + " " + std::to_string(mailbox.count);
  std::printf("%-12s engine %8.1f ms  floor %8.1f ms  ratio %5.2f   (no new mail: %8.1f ms, ratio %5.2f)\n",
              name.c_str(), Median(engine), Median(floor), Median(engine) / Median(floor), Median(steady),
              Median(steady) / Median(floor));
  std::fflush(stdout);
}

void MeasureFixedCosts(bf::testing::EngineSandbox& box, int runs) {
  box.Run({"CLEARALL"});
  box.Run({"ADDSERVER", "closed"});
  box.Run({"UPDATESERVER", "closed", "?127.0.0.1", "?IMAP4", "?1", "?u", "?p", "?10", "?", "?", "?0", "?INBOX", "?",
           "?", "?", "?", "?", "?"});
  std::vector<double> idle, closed;
  for (int run = 0; run < runs; ++run) {
    idle.push_back(RunEngine(box, {}).milliseconds);
    closed.push_back(RunEngine(box, {"INSTANTCHECK", "0"}).milliseconds);
  }
  std::printf("fixed costs  engine doing nothing %6.1f ms, check of a closed port %6.1f ms\n", Median(idle),
              Median(closed));
  std::fflush(stdout);
}

void MeasureMemory(bf::testing::EngineSandbox& box, const Mailbox& mailbox) {
  Prepare(box, mailbox);
  RunEngine(box, {"INSTANTCHECK", "0"});  // indexes
  ClearStoredLists(box);
  const EngineRun first = RunEngine(box, {"INSTANTCHECK", "0"});
  CheckAnswer(box, mailbox);
  const EngineRun again = RunEngine(box, {"INSTANTCHECK", "0"});
  CheckAnswer(box, mailbox);
  const std::string name = mailbox.protocol + " " + std::to_string(mailbox.count);
  std::printf("%-12s peak memory %6.1f MB (first look, %7.1f ms), %6.1f MB (no new mail, %7.1f ms)  limit 100 MB\n",
              name.c_str(), first.peakKilobytes / 1024.0, first.milliseconds, again.peakKilobytes / 1024.0,
              again.milliseconds);
  std::fflush(stdout);
  if (std::max(first.peakKilobytes, again.peakKilobytes) > 100 * 1024) Fail("over the memory limit");
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  bool large = true;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (argument == "--no-large") large = false;
    else Fail("usage: check_speed_bench [--runs N] [--no-large]");
  }
  bf::testing::MailServer server;
  if (!server.Running()) Fail(server.Error());
  bf::testing::EngineSandbox box;

  MeasureFixedCosts(box, runs);
  std::vector<std::size_t> sizes{1000, 10000};
  if (large) sizes.push_back(100000);
  for (const std::size_t size : sizes) {
    const std::string user = "bench" + std::to_string(size);
    const auto start = Clock::now();
    if (!server.AddUser(user, kPassword)) Fail(server.Error());
    // The fixture fills at most this many in one go within its time limit.
    constexpr std::size_t kFillChunk = 10000;
    for (std::size_t filled = 0; filled < size; filled += kFillChunk)
      if (!server.Fill(user, static_cast<int>(std::min(kFillChunk, size - filled)))) Fail(server.Error());
    const std::size_t newest = size % kFillChunk == 0 ? std::min(size, kFillChunk) : size % kFillChunk;
    std::printf("# filled %zu messages in %.0f ms\n", size, Milliseconds(Clock::now() - start));
    for (const auto& [protocol, port] : {std::pair{std::string("IMAP4"), server.ImapPort()},
                                         std::pair{std::string("POP3"), server.Pop3Port()}}) {
      const Mailbox mailbox{protocol, port, user, size, newest};
      if (size <= 10000) Measure(box, mailbox, runs);
      else MeasureMemory(box, mailbox);
    }
  }
  return 0;
}

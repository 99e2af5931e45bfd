// How much a check costs beyond the protocol floor.
//
// Against a private Dovecot, runs INSTANTCHECK of the real engine (a process per check, as the
// gadget runs it) on mailboxes of 1,000, 10,000 and 100,000 messages, IMAP4 and POP3, over
// plain loopback and implicit TLS, against a minimal client of our own, also a process of its
// own, that sends only what any checker must: login, select, one FETCH of UIDs, flags and sizes
// (POP3: STAT, UIDL, LIST), the headers of the newest ten, logout.
//
// Two engine checks per case: the first look (stored lists cleared, so it too fetches ten
// headers and finds every message new) and the steady state (nothing new since the last check).
// For each: median wall time, CPU time (user + system) and peak resident memory of the engine
// and of the floor client, and their ratios. The floor runs twice: in a child of the benchmark
// (no start of a program at all, the lowest floor there is) and as a program of its own, started
// like the engine, paying for what any client program pays before its first byte. Last, how the engine's CPU time grows from 10,000 to
// 100,000 messages (linear growth is 10x).
//
//   check_speed_bench [--runs N] [--no-large] [--no-tls] [--changes-only]
//
// Then what a check costs when little or nothing changed (alone with --changes-only): READREG
// against a do-nothing start; the steady IMAP4 check at 1,000 and 100,000 messages against
// curl's one STATUS; ten new among 10,000 against the floor client, with the kilobytes the
// check writes (to the store, nearly all) and the same check made to walk the whole mailbox;
// the steady POP3 check against curl's UIDL; POP3 with 20,000 recorded messages checked again
// against its first check. Each goal is printed with its ratio.
//
// The fixed part of every check is shown apart: a spawn of the engine that does nothing, and a
// check against a closed port (start-up, store, loading the mail layer, a refused connect).
//
// Answers are checked (message count, newest subject); a wrong answer fails the run.
#include <arpa/inet.h>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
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

// What one process cost: wall time from its start to its end, CPU and peak memory from wait4.
struct ProcessCost {
  double wallMs = 0;
  double cpuMs = 0;
  double peakMb = 0;
  double writtenKb = 0;  // what the process handed to write calls (the store's files, mostly)
};

ProcessCost CostOf(Clock::time_point start, const rusage& usage) {
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return {Milliseconds(Clock::now() - start), ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_maxrss / 1024.0};
}

struct Costs {
  std::vector<double> wall, cpu, peak, written;
  void Add(const ProcessCost& cost) {
    wall.push_back(cost.wallMs);
    cpu.push_back(cost.cpuMs);
    peak.push_back(cost.peakMb);
    written.push_back(cost.writtenKb);
  }
  ProcessCost Median() const {
    return {::Median(wall), ::Median(cpu), *std::max_element(peak.begin(), peak.end()), ::Median(written)};
  }
};

// The bytes a finished child handed to write calls, read from /proc before it is reaped.
double WrittenKb(pid_t pid) {
  siginfo_t info{};
  if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0) return 0;
  std::FILE* io = std::fopen(("/proc/" + std::to_string(pid) + "/io").c_str(), "r");
  if (!io) return 0;
  char line[128];
  double kb = 0;
  while (std::fgets(line, sizeof line, io))
    if (std::strncmp(line, "wchar: ", 7) == 0) kb = std::atof(line + 7) / 1024.0;
  std::fclose(io);
  return kb;
}

// --- the protocol floor ----------------------------------------------------------------------
// Runs in a child process of its own; a failure there ends only the child, with exit code 1.

struct FloorFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Line {
 public:
  Line(std::uint16_t port, const std::string& caFile) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw FloorFailure("connect");
    if (caFile.empty()) return;
    // Verified like the engine's: the test CA, the name "localhost".
    m_context = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_min_proto_version(m_context, TLS1_2_VERSION);
    SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, nullptr);
    if (SSL_CTX_load_verify_locations(m_context, caFile.c_str(), nullptr) != 1) throw FloorFailure("CA file");
    m_ssl = SSL_new(m_context);
    SSL_set_fd(m_ssl, m_fd);
    SSL_set1_host(m_ssl, "localhost");
    SSL_set_tlsext_host_name(m_ssl, "localhost");
    if (SSL_connect(m_ssl) != 1) throw FloorFailure("TLS handshake");
  }
  ~Line() {
    if (m_ssl) SSL_free(m_ssl);
    if (m_context) SSL_CTX_free(m_context);
    ::close(m_fd);
  }
  void Send(const std::string& text) {
    const bool sent = m_ssl ? SSL_write(m_ssl, text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size())
                            : ::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    if (!sent) throw FloorFailure("send");
  }
  std::string Read() {
    for (;;) {
      const std::size_t end = m_buffer.find("\r\n", m_scanned);
      if (end != std::string::npos) {
        std::string line = m_buffer.substr(m_start, end - m_start);
        m_start = m_scanned = end + 2;
        if (m_start > (1 << 20)) {
          m_buffer.erase(0, m_start);
          m_start = m_scanned = 0;
        }
        return line;
      }
      m_scanned = std::max(m_start, m_buffer.size() > 0 ? m_buffer.size() - 1 : 0);
      char chunk[65536];
      const long n = m_ssl ? SSL_read(m_ssl, chunk, sizeof chunk) : ::recv(m_fd, chunk, sizeof chunk, 0);
      if (n <= 0) throw FloorFailure("connection closed");
      m_buffer.append(chunk, static_cast<std::size_t>(n));
    }
  }
  // IMAP: lines up to the tagged answer (which must be OK).
  std::vector<std::string> Command(const std::string& tag, const std::string& command) {
    Send(tag + " " + command + "\r\n");
    std::vector<std::string> lines;
    for (std::string line = Read();; line = Read()) {
      if (line.rfind(tag + " ", 0) == 0) {
        if (line.compare(tag.size() + 1, 2, "OK") != 0) throw FloorFailure(command + ": " + line);
        return lines;
      }
      lines.push_back(std::move(line));
    }
  }
  // POP3: one line, or a multi-line answer up to ".".
  std::vector<std::string> Pop(const std::string& command, bool multiLine) {
    Send(command + "\r\n");
    std::vector<std::string> lines{Read()};
    if (lines[0].rfind("+OK", 0) != 0) throw FloorFailure(command + ": " + lines[0]);
    if (multiLine)
      for (std::string line = Read(); line != "."; line = Read()) lines.push_back(std::move(line));
    return lines;
  }

 private:
  int m_fd = -1;
  SSL_CTX* m_context = nullptr;
  SSL* m_ssl = nullptr;
  std::string m_buffer;
  std::size_t m_start = 0, m_scanned = 0;
};

struct Mailbox {
  std::string protocol;
  bool tls = false;
  std::uint16_t port = 0;
  std::string user;
  std::size_t count = 0;
  std::size_t newest = 0;  // number in the newest message's subject
  std::string Name() const {
    return protocol + (tls ? " TLS   " : " plain ") + std::to_string(count);
  }
};

// The message count it saw; the newest header must name the newest message.
std::size_t ImapFloor(const Mailbox& mailbox, const std::string& caFile) {
  Line line(mailbox.port, caFile);
  line.Read();
  line.Command("a1", "LOGIN " + mailbox.user + " " + kPassword);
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
    newest |= reply == "Subject: Message " + std::to_string(mailbox.newest);
  line.Command("a5", "LOGOUT");
  if (!newest) throw FloorFailure("the floor client did not see the newest header");
  return uids.size();
}

std::size_t Pop3Floor(const Mailbox& mailbox, const std::string& caFile) {
  Line line(mailbox.port, caFile);
  line.Read();
  line.Pop("USER " + mailbox.user, false);
  line.Pop(std::string("PASS ") + kPassword, false);
  line.Pop("STAT", false);
  const std::size_t count = line.Pop("UIDL", true).size() - 1;
  line.Pop("LIST", true);
  bool newest = false;
  for (std::size_t n = count; n > 0 && n + kNewest > count; --n)
    for (const auto& reply : line.Pop("TOP " + std::to_string(n) + " 0", true))
      newest |= reply == "Subject: Message " + std::to_string(mailbox.newest);
  line.Pop("QUIT", false);
  if (!newest) throw FloorFailure("the floor client did not see the newest header");
  return count;
}

// The floor client's whole run; its exit code.
int FloorRun(const Mailbox& mailbox, const std::string& caFile) {
  try {
    const std::size_t seen = mailbox.protocol == "IMAP4" ? ImapFloor(mailbox, caFile) : Pop3Floor(mailbox, caFile);
    if (seen != mailbox.count) throw FloorFailure("the floor client counted " + std::to_string(seen));
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "check_speed_bench: floor client: %s\n", failure.what());
    return 1;
  }
  return 0;
}

// The floor client in a child of this process, or (asProgram) as a program started of its
// own, which pays for the start of a process and its libraries (the C and C++ runtimes,
// OpenSSL) as every real client, the engine included, does: this benchmark again, told with
// --floor what to do.
constexpr const char* kFloorWord = "--floor";

ProcessCost RunFloor(const Mailbox& mailbox, const std::string& caFile, bool asProgram) {
  std::vector<std::string> strings{"/proc/self/exe", kFloorWord, mailbox.protocol, mailbox.tls ? "1" : "0",
                                   std::to_string(mailbox.port), mailbox.user, std::to_string(mailbox.count),
                                   std::to_string(mailbox.newest), caFile.empty() ? "-" : caFile};
  std::vector<char*> argv;
  for (auto& item : strings) argv.push_back(item.data());
  argv.push_back(nullptr);
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) Fail("cannot fork the floor client");
  if (pid == 0) {
    if (asProgram) {
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::_exit(FloorRun(mailbox, caFile));
  }
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail("the floor client failed on " + mailbox.Name());
  return CostOf(start, usage);
}

// --- the engine ---------------------------------------------------------------------------------

ProcessCost RunEngine(const bf::testing::EngineSandbox& box, const std::vector<std::string>& arguments) {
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

  // fork, not posix_spawn: a child that shares our memory until exec is charged our peak
  // memory, and every engine run would show the benchmark's own size.
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) Fail("cannot start the engine");
  if (pid == 0) {
    // Replies (READREG's) are not the benchmark's to print.
    if (const int quiet = ::open("/dev/null", O_WRONLY); quiet >= 0) ::dup2(quiet, 1);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  const double written = WrittenKb(pid);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  ProcessCost cost = CostOf(start, usage);
  cost.writtenKb = written;
  return cost;
}

void ClearStoredLists(bf::testing::EngineSandbox& box) {
  for (const char* list : {"Uid", "MD5", "FullUidList"}) box.WriteString("ServerList\\bench", list, u"");
}

// The check found the mailbox's messages, the newest one first, and this many new ones.
void CheckNewItems(bf::testing::EngineSandbox& box, const Mailbox& mailbox, std::size_t expectedNew) {
  const auto total = static_cast<std::size_t>(box.ReadInteger("ServerList\\bench", "TotalCount"));
  const auto fresh = static_cast<std::size_t>(box.ReadInteger("ServerList\\bench", "NewItemsCount"));
  const auto subjects = ostrel::store::SplitList(box.ReadString("ServerList\\bench", "MailSubject"));
  const std::u16string newest = bf::text::U16("Message " + std::to_string(mailbox.newest));
  if (box.ReadInteger("ServerList\\bench", "Status") != 0 || total != mailbox.count || subjects.empty() ||
      subjects[0] != newest || fresh != expectedNew)
    Fail("the engine's check of " + mailbox.Name() + " went wrong: " +
         bf::text::U8(box.ReadString("ServerList\\bench", "StatusInfo")));
}

void CheckAnswer(bf::testing::EngineSandbox& box, const Mailbox& mailbox, bool firstLook) {
  CheckNewItems(box, mailbox, firstLook ? mailbox.count : 0);
}

void Prepare(bf::testing::EngineSandbox& box, const Mailbox& mailbox, int retrieveCount = kNewest) {
  box.Run({"CLEARALL"});
  box.Run({"ADDSERVER", "bench"});
  box.Run({"UPDATESERVER", "bench", "?localhost", "?" + mailbox.protocol, "?" + std::to_string(mailbox.port),
           "?" + mailbox.user, std::string("?") + kPassword, "?" + std::to_string(retrieveCount), "?", "?",
           mailbox.tls ? "?1" : "?0", "?INBOX", "?", "?", "?", "?", "?", "?"});
}

struct CaseCosts {
  ProcessCost floor, floorProgram, first, steady;
};

void PrintRatio(const char* what, const ProcessCost& engine, const ProcessCost& floor) {
  std::printf("    %-7s wall %8.1f ms (floor %8.1f, %5.2fx)  cpu %8.1f ms (floor %7.1f, %5.2fx)  "
              "peak %6.1f MB (floor %5.1f, %5.2fx)\n",
              what, engine.wallMs, floor.wallMs, engine.wallMs / floor.wallMs, engine.cpuMs, floor.cpuMs,
              engine.cpuMs / floor.cpuMs, engine.peakMb, floor.peakMb, engine.peakMb / floor.peakMb);
}

CaseCosts Measure(bf::testing::EngineSandbox& box, const Mailbox& mailbox, const std::string& caFile, int runs) {
  Prepare(box, mailbox);
  // The first look at a Maildir makes Dovecot build its indexes; neither side pays for that.
  RunEngine(box, {"INSTANTCHECK", "0"});
  Costs floor, floorProgram, first, steady;
  for (int run = 0; run < runs; ++run) {
    floor.Add(RunFloor(mailbox, caFile, false));
    floorProgram.Add(RunFloor(mailbox, caFile, true));
    ClearStoredLists(box);
    first.Add(RunEngine(box, {"INSTANTCHECK", "0"}));
    CheckAnswer(box, mailbox, true);
    steady.Add(RunEngine(box, {"INSTANTCHECK", "0"}));
    CheckAnswer(box, mailbox, false);
  }
  const CaseCosts costs{floor.Median(), floorProgram.Median(), first.Median(), steady.Median()};
  std::printf("%s  (median of %d)\n", mailbox.Name().c_str(), runs);
  PrintRatio("first", costs.first, costs.floor);
  PrintRatio("steady", costs.steady, costs.floor);
  const ProcessCost& program = costs.floorProgram;
  std::printf("    the floor as a program of its own: wall %.1f ms, cpu %.1f ms, peak %.1f MB; engine first wall "
              "%.2fx cpu %.2fx, steady wall %.2fx cpu %.2fx\n",
              program.wallMs, program.cpuMs, program.peakMb, costs.first.wallMs / program.wallMs,
              costs.first.cpuMs / program.cpuMs, costs.steady.wallMs / program.wallMs,
              costs.steady.cpuMs / program.cpuMs);
  std::fflush(stdout);
  return costs;
}

void MeasureFixedCosts(bf::testing::EngineSandbox& box, int runs) {
  box.Run({"CLEARALL"});
  box.Run({"ADDSERVER", "closed"});
  box.Run({"UPDATESERVER", "closed", "?127.0.0.1", "?IMAP4", "?1", "?u", "?p", "?10", "?", "?", "?0", "?INBOX", "?",
           "?", "?", "?", "?", "?"});
  Costs idle, closed;
  for (int run = 0; run < runs; ++run) {
    idle.Add(RunEngine(box, {}));
    closed.Add(RunEngine(box, {"INSTANTCHECK", "0"}));
  }
  std::printf("fixed costs  engine doing nothing: wall %5.1f ms, cpu %5.1f ms; check of a closed port: wall %5.1f ms, "
              "cpu %5.1f ms\n",
              idle.Median().wallMs, idle.Median().cpuMs, closed.Median().wallMs, closed.Median().cpuMs);
  std::fflush(stdout);
}

// --- what a check costs when little or nothing changed ---------------------------------------

// Another program run the way the engine is (curl, a program that does nothing); what it
// printed goes to output when asked, else nowhere. A failure fails the run.
ProcessCost RunProgram(const std::vector<std::string>& arguments, std::string* output = nullptr) {
  std::vector<std::string> strings = arguments;
  std::vector<char*> argv;
  for (auto& item : strings) argv.push_back(item.data());
  argv.push_back(nullptr);
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) Fail("cannot make a pipe");
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) Fail("cannot start " + arguments[0]);
  if (pid == 0) {
    ::dup2(pipeEnds[1], 1);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  std::string printed;
  char buffer[4096];
  for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) printed.append(buffer, static_cast<std::size_t>(got));
  ::close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Fail(arguments[0] + " failed");
  if (output) *output = std::move(printed);
  return CostOf(start, usage);
}

// curl asking one thing of the server: the count-only clients a check is held against.
std::vector<std::string> CurlAsking(const Mailbox& mailbox, const std::string& request) {
  const std::string scheme = mailbox.protocol == "IMAP4" ? "imap" : "pop3";
  return {"curl", "-s", scheme + "://localhost:" + std::to_string(mailbox.port) + "/", "-u",
          mailbox.user + ":" + kPassword, "-X", request};
}

// Dovecot takes new files into a Maildir when a client first selects it (moving them to cur/),
// and for a while after its folders changed it reads them again on every SELECT: some hundred
// milliseconds at 100,000 messages, the server's work and no client's. Done before timing.
void LetTheServerSettle(const Mailbox& mailbox) {
  std::vector<std::string> select = CurlAsking(mailbox, "NOOP");
  select[2] += "INBOX";
  RunProgram(select);
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
}

void PrintGoal(const char* what, double ratio, double goal) {
  std::printf("    %-58s %6.2fx (goal <= %.1fx)%s\n", what, ratio, goal, ratio <= goal ? "" : "  MISSED");
}

void FillUser(bf::testing::MailServer& server, const std::string& user, std::size_t count) {
  if (!server.AddUser(user, kPassword)) Fail(server.Error());
  constexpr std::size_t kFillChunk = 10000;
  for (std::size_t filled = 0; filled < count; filled += kFillChunk)
    if (!server.Fill(user, static_cast<int>(std::min(kFillChunk, count - filled)))) Fail(server.Error());
}

// The steady check of an unchanged IMAP4 mailbox against one STATUS; its CPU at 100,000
// messages against that at 1,000.
void MeasureSteadyAgainstStatus(bf::testing::EngineSandbox& box, bf::testing::MailServer& server,
                                const std::vector<std::size_t>& sizes, int runs) {
  std::map<std::size_t, ProcessCost> steadyBySize;
  for (const std::size_t size : sizes) {
    const std::string user = "steady" + std::to_string(size);
    FillUser(server, user, size);
    const Mailbox mailbox{"IMAP4", false, server.ImapPort(), user, size, std::min<std::size_t>(size, 10000)};
    Prepare(box, mailbox);
    RunEngine(box, {"INSTANTCHECK", "0"});
    LetTheServerSettle(mailbox);
    std::string answer;
    RunProgram(CurlAsking(mailbox, "STATUS INBOX (MESSAGES)"), &answer);
    if (answer.find("MESSAGES " + std::to_string(size)) == std::string::npos) Fail("curl's STATUS answered " + answer);
    Costs steady, status;
    for (int run = 0; run < runs; ++run) {
      steady.Add(RunEngine(box, {"INSTANTCHECK", "0"}));
      CheckAnswer(box, mailbox, false);
      status.Add(RunProgram(CurlAsking(mailbox, "STATUS INBOX (MESSAGES)")));
    }
    steadyBySize[size] = steady.Median();
    std::printf("IMAP4 plain %zu, nothing changed  (median of %d)\n", size, runs);
    PrintRatio("steady", steady.Median(), status.Median());
    PrintGoal("wall against curl's one STATUS", steady.Median().wallMs / status.Median().wallMs, 1.0);
  }
  if (steadyBySize.contains(1000) && steadyBySize.contains(100000))
    PrintGoal("steady CPU at 100,000 against 1,000", steadyBySize[100000].cpuMs / steadyBySize[1000].cpuMs, 1.5);
  std::fflush(stdout);
}

// Ten new messages among 10,000 against the floor client, and what the check writes to the
// store; beside it the same check made to walk the whole mailbox (its state blanked), as every
// check did before the state was kept.
void MeasureTenNew(bf::testing::EngineSandbox& box, bf::testing::MailServer& server, int runs) {
  const std::string user = "tennew10000";
  FillUser(server, user, 10000);
  Mailbox mailbox{"IMAP4", false, server.ImapPort(), user, 10000, 10000};
  Prepare(box, mailbox);
  RunEngine(box, {"INSTANTCHECK", "0"});
  RunEngine(box, {"INSTANTCHECK", "0"});
  Costs floor, quick, walk;
  for (int run = 0; run < runs; ++run) {
    for (const bool walks : {false, true}) {
      if (!server.Fill(user, 10)) Fail(server.Error());
      mailbox.count += 10;
      mailbox.newest = 10;
      LetTheServerSettle(mailbox);
      if (!walks) floor.Add(RunFloor(mailbox, {}, false));
      if (walks) box.WriteString("ServerList\\bench", "MailboxSync", u"");
      (walks ? walk : quick).Add(RunEngine(box, {"INSTANTCHECK", "0"}));
      CheckNewItems(box, mailbox, 10);
    }
  }
  std::printf("IMAP4 plain 10,000, ten new since the last check  (median of %d)\n", runs);
  PrintRatio("quick", quick.Median(), floor.Median());
  PrintRatio("walk", walk.Median(), floor.Median());
  PrintGoal("wall against the floor client", quick.Median().wallMs / floor.Median().wallMs, 1.0);
  std::printf("    written by the check: %.1f KB (goal < 64 KB%s); by the walk: %.1f KB\n", quick.Median().writtenKb,
              quick.Median().writtenKb < 64 ? "" : ", MISSED", walk.Median().writtenKb);
  std::fflush(stdout);
}

// POP3 with every one of 20,000 messages recorded (RetrieveCount 20,000): the check that finds
// them all known against the first, which fetched every header.
void MeasurePop3Recorded(bf::testing::EngineSandbox& box, bf::testing::MailServer& server, int runs) {
  const std::string user = "recorded20000";
  FillUser(server, user, 20000);
  const Mailbox mailbox{"POP3", false, server.Pop3Port(), user, 20000, 10000};
  Prepare(box, mailbox, 20000);
  RunEngine(box, {"INSTANTCHECK", "0"});
  Costs first, again;
  for (int run = 0; run < runs; ++run) {
    ClearStoredLists(box);
    first.Add(RunEngine(box, {"INSTANTCHECK", "0"}));
    CheckAnswer(box, mailbox, true);
    again.Add(RunEngine(box, {"INSTANTCHECK", "0"}));
    CheckAnswer(box, mailbox, false);
  }
  std::printf("POP3 plain 20,000, all recorded  (median of %d)\n", runs);
  PrintRatio("again", again.Median(), first.Median());
  PrintGoal("re-check wall against the first check", again.Median().wallMs / first.Median().wallMs, 1.2);
  std::fflush(stdout);
}

// POP3 has no way to tell that nothing changed: its steady check against curl's UIDL (one
// session, the unique-id listing) and its CPU against the floor client's.
void MeasurePop3Steady(bf::testing::EngineSandbox& box, bf::testing::MailServer& server, int runs) {
  const std::string user = "popsteady10000";
  FillUser(server, user, 10000);
  const Mailbox mailbox{"POP3", false, server.Pop3Port(), user, 10000, 10000};
  Prepare(box, mailbox);
  RunEngine(box, {"INSTANTCHECK", "0"});
  RunEngine(box, {"INSTANTCHECK", "0"});
  LetTheServerSettle(Mailbox{"IMAP4", false, server.ImapPort(), user, 10000, 10000});
  Costs steady, uidl, floor, floorProgram;
  for (int run = 0; run < runs; ++run) {
    steady.Add(RunEngine(box, {"INSTANTCHECK", "0"}));
    CheckAnswer(box, mailbox, false);
    uidl.Add(RunProgram(CurlAsking(mailbox, "UIDL")));
    floor.Add(RunFloor(mailbox, {}, false));
    floorProgram.Add(RunFloor(mailbox, {}, true));
  }
  std::printf("POP3 plain 10,000, nothing changed  (median of %d)\n", runs);
  PrintRatio("steady", steady.Median(), uidl.Median());
  PrintGoal("wall against curl's UIDL", steady.Median().wallMs / uidl.Median().wallMs, 1.0);
  PrintGoal("CPU against the floor client", steady.Median().cpuMs / floor.Median().cpuMs, 2.0);
  std::printf("    (against the floor client as a program of its own: CPU %.2fx)\n",
              steady.Median().cpuMs / floorProgram.Median().cpuMs);
  std::fflush(stdout);
}

// READREG against a program that does nothing, both started the same way.
void MeasureReadReg(bf::testing::EngineSandbox& box, int runs) {
  box.Run({"WRITEREG", "?Greeting", "?hello"});
  Costs nothing, readReg;
  for (int run = 0; run < 20 * runs; ++run) {
    nothing.Add(RunProgram({"true"}));
    readReg.Add(RunEngine(box, {"READREG", "?Greeting"}));
  }
  std::printf("READREG  (median of %d)\n", 20 * runs);
  PrintRatio("READREG", readReg.Median(), nothing.Median());
  PrintGoal("wall against a do-nothing start", readReg.Median().wallMs / nothing.Median().wallMs, 1.5);
  std::fflush(stdout);
}

void MeasureWhatChanged(bf::testing::MailServer& server, bool large, int runs) {
  bf::testing::EngineSandbox box;
  std::printf("== what a check costs when little or nothing changed\n");
  MeasureReadReg(box, runs);
  MeasureSteadyAgainstStatus(box, server, large ? std::vector<std::size_t>{1000, 100000} : std::vector<std::size_t>{1000},
                             std::min(runs, 5));
  MeasureTenNew(box, server, runs);
  MeasurePop3Steady(box, server, runs);
  MeasurePop3Recorded(box, server, std::min(runs, 3));
}

}  // namespace

int main(int argc, char** argv) {
  // check_speed_bench --floor PROTOCOL TLS PORT USER COUNT NEWEST CAFILE|-: the floor client alone.
  if (argc == 9 && std::strcmp(argv[1], kFloorWord) == 0) {
    const Mailbox mailbox{argv[2], std::strcmp(argv[3], "1") == 0, static_cast<std::uint16_t>(std::atoi(argv[4])),
                          argv[5], static_cast<std::size_t>(std::atoll(argv[6])),
                          static_cast<std::size_t>(std::atoll(argv[7]))};
    return FloorRun(mailbox, std::strcmp(argv[8], "-") == 0 ? std::string() : argv[8]);
  }
  int runs = 5;
  bool large = true, tls = true, changesOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
    else if (argument == "--no-large") large = false;
    else if (argument == "--no-tls") tls = false;
    else if (argument == "--changes-only") changesOnly = true;
    else Fail("usage: check_speed_bench [--runs N] [--no-large] [--no-tls] [--changes-only]");
  }
  bf::testing::MailServer server;
  if (!server.Running()) Fail(server.Error());
  // The engine verifies the server against the test CA, as the floor client does.
  ::setenv("SSL_CERT_FILE", server.CaFile().c_str(), 1);
  if (changesOnly) {
    MeasureWhatChanged(server, large, runs);
    return 0;
  }
  bf::testing::EngineSandbox box;

  MeasureFixedCosts(box, runs);
  std::vector<std::size_t> sizes{1000, 10000};
  if (large) sizes.push_back(100000);
  std::map<std::string, std::map<std::size_t, CaseCosts>> byCase;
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
    struct Transport {
      std::string protocol;
      bool tls;
      std::uint16_t port;
    };
    std::vector<Transport> transports{{"IMAP4", false, server.ImapPort()}, {"POP3", false, server.Pop3Port()}};
    if (tls) transports.insert(transports.end(), {{"IMAP4", true, server.ImapsPort()}, {"POP3", true, server.Pop3sPort()}});
    for (const auto& transport : transports) {
      const Mailbox mailbox{transport.protocol, transport.tls, transport.port, user, size, newest};
      const int caseRuns = size > 10000 ? std::min(runs, 3) : runs;
      byCase[transport.protocol + (transport.tls ? " TLS" : " plain")][size] =
          Measure(box, mailbox, transport.tls ? server.CaFile() : std::string(), caseRuns);
    }
  }
  if (large) {
    std::printf("growth from 10,000 to 100,000 messages (linear: 10x)\n");
    for (const auto& [name, costs] : byCase) {
      const CaseCosts& small = costs.at(10000);
      const CaseCosts& big = costs.at(100000);
      auto growth = [](const ProcessCost& from, const ProcessCost& to, double ProcessCost::*figure) {
        return to.*figure / from.*figure;
      };
      for (const auto& [what, figure] : {std::pair{"cpu", &ProcessCost::cpuMs}, std::pair{"wall", &ProcessCost::wallMs}}) {
        std::printf("    %-12s %-4s first %5.2fx, steady %5.2fx (floor %5.2fx)\n", name.c_str(), what,
                    growth(small.first, big.first, figure), growth(small.steady, big.steady, figure),
                    growth(small.floor, big.floor, figure));
      }
    }
  }
  MeasureWhatChanged(server, large, runs);
  return 0;
}

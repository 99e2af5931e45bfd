// Times many runs of "ostrel READREG X" against as many runs of a program that does nothing,
// in one run of the benchmark, and prints the medians and their ratio. Beside them, the SQLite
// floor: a program that only opens the same store, runs one SELECT and closes it. READREG does
// at least that much, so its ratio to the do-nothing start is not below the floor's; its ratio
// to the floor is what the engine adds.
//
// Then the fixed start of a mail check: INSTANTCHECK of an account whose server (a listener of
// this benchmark on loopback) takes the connection and hangs up at once, so the run is start-up,
// store, loading the mail layer and one connect, and no mail work. One plain account and one with
// TLS from the first byte: the plain check must not pay for TLS, the TLS one shows what the TLS
// half costs when it is needed. Each line gives the median wall time, the median CPU time (user
// + system) and the ratio to the do-nothing program.
//
//   startup_bench [runs]   (default 300)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/engine_sandbox.h"

extern char** environ;

namespace {

struct Sample {
  double wallMs = 0;
  double cpuMs = 0;
};

double Milliseconds(const timeval& span) { return span.tv_sec * 1000.0 + span.tv_usec / 1000.0; }

Sample RunOnce(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) std::exit(2);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  posix_spawn_file_actions_destroy(&actions);
  return {std::chrono::duration<double, std::milli>(end - start).count(),
          Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime)};
}

double Median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

struct Series {
  const char* name;
  std::vector<double> wall, cpu;
  void Add(const Sample& sample) {
    wall.push_back(sample.wallMs);
    cpu.push_back(sample.cpuMs);
  }
};

// A server that accepts every connection and closes it at once, until it is destroyed.
class HangUpServer {
 public:
  HangUpServer() {
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_socket, 64) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      std::perror("startup_bench: listener");
      std::exit(2);
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] {
      while (!m_stop) {
        const int connection = ::accept(m_socket, nullptr, nullptr);
        if (connection >= 0) ::close(connection);
      }
    });
  }
  ~HangUpServer() {
    m_stop = true;
    ::shutdown(m_socket, SHUT_RDWR);  // wakes the accept
    m_thread.join();
    ::close(m_socket);
  }
  int Port() const { return m_port; }

 private:
  int m_socket = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

std::vector<std::string> UpdateServer(const std::string& name, int port, int useSsl) {
  return {"UPDATESERVER", "?" + name, "?127.0.0.1", "?IMAP4", "?" + std::to_string(port), "?ann", "?secret", "?10", "?",
          "?", "?" + std::to_string(useSsl), "?INBOX", "?", "?", "?", "?", "?", "?"};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 300;
  bf::testing::EngineSandbox box;
  ::setenv("XDG_CONFIG_HOME", box.ConfigHome().c_str(), 1);
  const std::string engine = box.EngineDir() + "ostrel";
  box.Run({"WRITEREG", "?X", "?benchmark"});
  if (box.Run({"READREG", "?X"}) != "benchmark") {
    std::fprintf(stderr, "READREG gave a wrong answer\n");
    return 1;
  }
  HangUpServer server;
  struct Account {
    const char* name;
    int useSsl;
  };
  constexpr Account kAccounts[] = {{"plain", 0}, {"tls", 1}};
  std::vector<std::string> identifiers;
  for (const Account& account : kAccounts) {
    box.Run({"ADDSERVER", std::string("?") + account.name});
    box.Run(UpdateServer(account.name, server.Port(), account.useSsl));
    identifiers.push_back(box.Run({"GETID", std::string("?") + account.name}));
  }

  Series baseline{"do-nothing program", {}, {}}, sqliteFloor{"SQLite floor: one SELECT", {}, {}},
      readReg{"ostrel READREG X", {}, {}},
      plainCheck{"check start, plain account", {}, {}}, tlsCheck{"check start, TLS account", {}, {}};
  for (int i = 0; i < runs; ++i) {
    baseline.Add(RunOnce(DO_NOTHING, {}));
    sqliteFloor.Add(RunOnce(SQLITE_FLOOR, {box.StorePath()}));
    readReg.Add(RunOnce(engine, {"READREG", "?X"}));
    plainCheck.Add(RunOnce(engine, {"INSTANTCHECK", "?" + identifiers[0]}));
    tlsCheck.Add(RunOnce(engine, {"INSTANTCHECK", "?" + identifiers[1]}));
  }
  // Both checks must have met the hang-up: a failed check with the connection error.
  for (const Account& account : kAccounts) {
    const std::string key = std::string("ServerList\\") + account.name;
    if (box.ReadInteger(key, "Status") != 3 || box.ReadString(key, "StatusInfo") != u"1_1_Account settings are not valid.") {
      std::fprintf(stderr, "the %s check did not fail as a hung-up connection does\n", account.name);
      return 1;
    }
  }
  const double base = Median(baseline.wall), baseCpu = Median(baseline.cpu);
  std::printf("%-30s %8.3f ms  cpu %7.3f ms\n", baseline.name, base, baseCpu);
  const double floor = Median(sqliteFloor.wall);
  std::printf("%-30s %8.3f ms  cpu %7.3f ms  ratio %.2f\n", sqliteFloor.name, floor, Median(sqliteFloor.cpu),
              floor / base);
  std::printf("%-30s %8.3f ms  cpu %7.3f ms  ratio %.2f (goal <= 1.5), to the SQLite floor %.2f\n", readReg.name,
              Median(readReg.wall), Median(readReg.cpu), Median(readReg.wall) / base, Median(readReg.wall) / floor);
  for (const Series* series : {&plainCheck, &tlsCheck}) {
    std::printf("%-30s %8.3f ms  cpu %7.3f ms  ratio %.2f\n", series->name, Median(series->wall), Median(series->cpu),
                Median(series->wall) / base);
  }
  return 0;
}

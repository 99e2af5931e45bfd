// What the engine keeps from other local users, and how it tells of store changes it lost:
// the real engine binary on a private store.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <functional>
#include <pwd.h>
#include <sys/wait.h>
#include <sstream>
#include <thread>
#include <atomic>

#include "platform/os/atomic_file.h"
#include "platform/text/utf.h"
#include "tests/support/engine_sandbox.h"
#include "tests/support/own_file_system.h"

using bf::testing::EngineSandbox;
using bf::testing::OwnFileSystem;

namespace {

std::string StoreFolder(const EngineSandbox& box) { return box.ConfigHome() + "/brindlefold"; }

// The argument vectors of running engines of this sandbox, NULs turned into spaces.
std::vector<std::string> EngineCommandLines(const EngineSandbox& box) {
  std::vector<std::string> lines;
  DIR* proc = ::opendir("/proc");
  if (!proc) return lines;
  const std::string program = box.EngineDir() + "ostrel";
  while (const dirent* entry = ::readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    std::string bytes;
    if (!bf::os::ReadWholeFile(std::string("/proc/") + entry->d_name + "/cmdline", bytes)) continue;
    if (bytes.rfind(program + '\0', 0) != 0) continue;
    for (char& c : bytes)
      if (c == '\0') c = ' ';
    lines.push_back(bytes);
  }
  ::closedir(proc);
  return lines;
}

// A user id without an entry in the user database, as a service account or a container may run.
constexpr uid_t kUserWithoutEntry = 64995;

struct OtherUserRun {
  std::string output, errors;
};

// Runs the engine as kUserWithoutEntry with exactly this environment, in folder.
OtherUserRun RunWithoutUserEntry(const EngineSandbox& box, const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment, const std::string& folder) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const std::string program = box.EngineDir() + "ostrel";
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv, envp;
    for (auto& item : all) argv.push_back(const_cast<char*>(item.c_str()));
    argv.push_back(nullptr);
    for (auto& item : environment) envp.push_back(const_cast<char*>(item.c_str()));
    envp.push_back(nullptr);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    ::dup2(::open("/dev/null", O_RDONLY), STDIN_FILENO);
    ::close(out[0]);
    ::close(err[0]);
    if (::setgroups(0, nullptr) != 0 || ::setgid(kUserWithoutEntry) != 0 || ::setuid(kUserWithoutEntry) != 0 ||
        ::chdir(folder.c_str()) != 0)
      ::_exit(126);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  OtherUserRun run;
  // The replies are short: the engine cannot fill one pipe while the other is read first.
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<std::size_t>(n));
  for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) > 0;) run.errors.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return run;
}

// The engine copy of the sandbox, made reachable for kUserWithoutEntry.
bool OtherUserMayRun(const EngineSandbox& box) { return ::chmod(box.Root().c_str(), 0755) == 0; }

}  // namespace

// Callers rely on "OK" and exit code 0, so those stay; the lost change is told on standard error.
TEST(PrivateState, StoreWritesTheFileSystemRefusesAreToldNotHidden) {
  struct Case {
    const char* name;
    std::function<void(OwnFileSystem&)> fault;
    const char* reason;
  };
  const Case cases[] = {
      {"full file system", [](OwnFileSystem& fs) { fs.Fill(); }, "full"},
      {"read-only file system", [](OwnFileSystem& fs) { fs.MakeReadOnly(); }, "read-only file system"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EngineSandbox box;
    ::mkdir(box.ConfigHome().c_str(), 0700);
    OwnFileSystem fs(StoreFolder(box));
    if (!fs.Mounted()) GTEST_SKIP() << "no permission to mount a file system here";
    ASSERT_EQ(box.Run({"ADDSERVER", "?first"}), "OK");
    c.fault(fs);
    const auto result = box.RunFull({"ADDSERVER", "?second"});
    EXPECT_EQ(result.output, "OK");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.errors.find("The settings store " + box.StorePath()), std::string::npos) << result.errors;
    std::string lower = result.errors;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(lower.find(c.reason), std::string::npos) << result.errors;
    EXPECT_EQ(box.Run({"LISTSERVERS"}).find("second"), std::string::npos);
    EXPECT_NE(box.Run({"LISTSERVERS"}).find("first"), std::string::npos);
    // A read of an unknown account creates its key: that lost write is told as well.
    const auto read = box.RunFull({"GETID", "?ghost"});
    EXPECT_EQ(read.output, "0");
    EXPECT_EQ(read.exitCode, 0);
    EXPECT_NE(read.errors.find("The settings store " + box.StorePath() + " was not changed: "), std::string::npos)
        << read.errors;
    EXPECT_EQ(box.Run({"LISTSERVERS"}).find("ghost"), std::string::npos);
  }
}

namespace {

// A loopback POP3 greeter that counts the commands sent to it: it greets each connection and
// closes it at the first command (or when the client goes).
class CountingListener {
 public:
  CountingListener() {
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_socket, 8) != 0 ||
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] {
      while (!m_stop) {
        pollfd waiting{m_socket, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0) continue;
        const int connection = ::accept(m_socket, nullptr, nullptr);
        if (connection < 0) continue;
        ::send(connection, "+OK\r\n", 5, MSG_NOSIGNAL);
        pollfd asked{connection, POLLIN, 0};
        char command[64];
        if (::poll(&asked, 1, 2000) > 0 && ::recv(connection, command, sizeof command, 0) > 0) ++m_commands;
        ::close(connection);
      }
    });
  }
  ~CountingListener() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    ::close(m_socket);
  }
  int Port() const { return m_port; }
  int Commands() const { return m_commands; }

 private:
  int m_socket = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_commands{0};
  std::thread m_thread;
};

}  // namespace

// A QUEUE run takes the head entry and marks the account busy in one group; when the disk is
// full that group is lost, and the run must not check an account that no busy mark guards
// (another engine could check it at the same time, and the entry stays queued). The connection
// a run opens while it commits the claim is closed without a word.
TEST(PrivateState, AQueueRunWhoseClaimWasNotKeptChecksNothing) {
  EngineSandbox box;
  ::mkdir(box.ConfigHome().c_str(), 0700);
  OwnFileSystem fs(StoreFolder(box));
  if (!fs.Mounted()) GTEST_SKIP() << "no permission to mount a file system here";
  CountingListener server;
  ASSERT_NE(server.Port(), 0);
  ASSERT_EQ(box.Run({"ADDSERVER", "?acc"}), "OK");
  ASSERT_EQ(box.Run({"UPDATESERVER", "?acc", "?127.0.0.1", "?POP3", "?" + std::to_string(server.Port()), "?ann", "?pw",
                     "?10", "?", "?", "?0", "?INBOX", "?", "?", "?", "?", "?", "?"}),
            "OK");
  const std::string identifier = box.Run({"GETID", "?acc"});
  box.Run({"ADDQUEUE", "?" + identifier});
  fs.Fill();
  const auto result = box.RunFull({"QUEUE"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.errors.find("The settings store " + box.StorePath() + " was not changed: "), std::string::npos)
      << result.errors;
  EXPECT_EQ(server.Commands(), 0) << "the account was checked without its busy mark";
  fs.Heal();
  EXPECT_NE(box.Run({"LISTSERVERS"}).find("acc"), std::string::npos);
}

TEST(PrivateState, AStoreFolderOthersMayWriteToIsNotUsed) {
  EngineSandbox box;
  ASSERT_EQ(box.Run({"ADDSERVER", "?first"}), "OK");
  ASSERT_EQ(::chmod(StoreFolder(box).c_str(), 0777), 0);
  std::string before;
  ASSERT_TRUE(bf::os::ReadWholeFile(box.StorePath(), before));
  const auto result = box.RunFull({"ADDSERVER", "?second"});
  EXPECT_EQ(result.output, "OK");
  EXPECT_NE(result.errors.find("other users can write to the folder " + StoreFolder(box)), std::string::npos)
      << result.errors;
  // Every read and write of the run meets the same refusal; one line says it.
  EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
  std::string after;
  ASSERT_TRUE(bf::os::ReadWholeFile(box.StorePath(), after));
  EXPECT_EQ(after, before);
}

// The engine is held in its first store write by a lock the test keeps, long enough to read
// its argument vector the way another local user would. The command word is taken out of the
// arguments as the dispatcher reads it, whatever its case and the spaces around it.
TEST(PrivateState, ThePasswordOperandLeavesTheProcessList) {
  struct Case {
    const char* commandWord;
    const char* password;  // "" passes an empty password
  };
  constexpr Case kCases[] = {
      {"UPDATESERVER", "Pw-7c41-secret"},
      {" updateserver ", "Pw-8d52-secret"},
      {"UpdateServer\t", "Pw-9e63-secret"},
      {"UPDATESERVER", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.commandWord);
    EngineSandbox box;
    ASSERT_EQ(box.Run({"ADDSERVER", "?acc"}), "OK");
    sqlite3* lock = nullptr;
    ASSERT_EQ(sqlite3_open(box.StorePath().c_str(), &lock), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string password = c.password;
    std::string reply;
    std::thread engine([&] {
      reply = box.Run({c.commandWord, "?acc", "?mail.example.org", "?IMAP4", "?143", "?ann", "?" + password, "?10",
                       "?", "?", "?0", "?INBOX", "?", "?", "?", "?", "?", "?"});
    });
    std::vector<std::string> seen;
    for (int attempt = 0; attempt < 100 && seen.empty(); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      seen = EngineCommandLines(box);
    }
    // Past its start the engine waits for the store; its arguments are what others see now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    seen = EngineCommandLines(box);
    sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(lock);
    engine.join();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find(" ?acc ?mail.example.org ?IMAP4 ?143 ?ann "), std::string::npos) << seen[0];
    if (!password.empty()) {
      EXPECT_EQ(seen[0].find(password), std::string::npos) << seen[0];
    }
    // The operand's bytes are blanked where they stood: "?" and the password, between two separators.
    EXPECT_NE(seen[0].find(" ?ann" + std::string(password.size() + 3, ' ') + "?10 "), std::string::npos) << seen[0];
    EXPECT_EQ(reply, "OK");
    const std::string stored = box.Run({"GETSERVER", "?acc"});
    EXPECT_NE(stored.find("\tann\t" + password + "\t10\t"), std::string::npos) << stored;
  }
}

// What runs before the password leaves the argument memory is the dynamic loader's work only:
// the program needs no library beyond the C library's own (so the loader has little to map and
// relocate first), and its preinit entry, which takes the password out, is called before any
// library's initializer. A sanitized build's engine also needs the sanitizer runtimes the
// compiler links in; they are not libraries of the program's choosing.
TEST(PrivateState, NoLibraryCodeRunsBeforeThePasswordLeaves) {
  EngineSandbox box;
  const std::string program = box.EngineDir() + "ostrel";
  const auto result = box.RunFull({"UPDATESERVER", "?acc", "?h", "?IMAP4", "?143", "?ann", "?pw"}, {{"LD_DEBUG", "files"}});
  std::vector<std::string> needed;
  std::string firstCall;
  std::istringstream lines(result.errors);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t file = line.find("file=");
    if (file != std::string::npos && line.find("needed by " + program + " ") != std::string::npos) {
      const std::string library = line.substr(file + 5, line.find(' ', file) - file - 5);
      if (!library.starts_with("libasan.") && !library.starts_with("libubsan.")) needed.push_back(library);
    }
    const std::size_t calling = line.find("calling ");
    if (firstCall.empty() && calling != std::string::npos) firstCall = line.substr(calling);
  }
  std::sort(needed.begin(), needed.end());
  needed.erase(std::unique(needed.begin(), needed.end()), needed.end());
  EXPECT_EQ(needed, (std::vector<std::string>{"libc.so.6", "libm.so.6"})) << result.errors;
  EXPECT_EQ(firstCall, "calling preinit: " + program) << result.errors;
}

TEST(PrivateState, TheMailboxDataFileIsTheUsersAlone) {
  EngineSandbox box;
  const mode_t saved = ::umask(0);
  box.Run({"GETMAILBOXDATA"});
  ::umask(saved);
  struct stat info{};
  ASSERT_EQ(::stat((box.EngineDir() + "bfdatacache.dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Without a home folder there is nowhere private to keep the store: the engine keeps nothing,
// says what it was missing, and writes nothing into the folder it was started in.
TEST(PrivateState, WithoutAHomeFolderTheEngineSaysWhatIsMissing) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the engine as a user without an entry";
  if (::getpwuid(kUserWithoutEntry)) GTEST_SKIP() << "user id " << kUserWithoutEntry << " has an entry here";
  EngineSandbox box;
  ASSERT_TRUE(OtherUserMayRun(box));
  const std::string started = box.Root() + "/started-here";
  ASSERT_EQ(::mkdir(started.c_str(), 0777), 0);
  ASSERT_EQ(::chmod(started.c_str(), 0777), 0);
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    const char* missing;
  };
  const Case cases[] = {
      {"HOME not set", {"PATH=/usr/bin:/bin"}, "HOME is not set"},
      {"HOME empty", {"PATH=/usr/bin:/bin", "HOME="}, "HOME is empty"},
      {"HOME relative", {"PATH=/usr/bin:/bin", "HOME=relative/folder", "XDG_CONFIG_HOME=config"},
       "HOME (relative/folder) is not an absolute path"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string errors = RunWithoutUserEntry(box, {"ADDSERVER", "?acc"}, c.environment, started).errors;
    EXPECT_NE(errors.find("The settings store cannot be used: no home folder is known"), std::string::npos) << errors;
    EXPECT_NE(errors.find(c.missing), std::string::npos) << errors;
    EXPECT_NE(errors.find("the user database has no entry for user id " + std::to_string(kUserWithoutEntry)),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("set HOME or XDG_CONFIG_HOME"), std::string::npos) << errors;
    DIR* dir = ::opendir(started.c_str());
    ASSERT_NE(dir, nullptr);
    int entries = 0;
    while (const dirent* entry = ::readdir(dir)) entries += std::string(entry->d_name) != "." && std::string(entry->d_name) != "..";
    ::closedir(dir);
    EXPECT_EQ(entries, 0);
  }
}

// Root may write any file, so a store file without write permission is met as a plain user:
// SQLite opens it for reading only and its writes fail without a system error of their own.
TEST(PrivateState, AStoreFileWithoutWritePermissionIsToldWithTheReason) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the engine as another user";
  if (::getpwuid(kUserWithoutEntry)) GTEST_SKIP() << "user id " << kUserWithoutEntry << " has an entry here";
  EngineSandbox box;
  ASSERT_TRUE(OtherUserMayRun(box));
  const std::string home = box.Root() + "/home";
  ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
  ASSERT_EQ(::chown(home.c_str(), kUserWithoutEntry, kUserWithoutEntry), 0);
  const std::vector<std::string> environment{"PATH=/usr/bin:/bin", "HOME=" + home};
  const auto engine = [&](std::vector<std::string> arguments) {
    return RunWithoutUserEntry(box, arguments, environment, home);
  };
  ASSERT_EQ(engine({"ADDSERVER", "?first"}).output, "OK");
  const std::string store = home + "/.config/brindlefold/registry.sqlite3";
  ASSERT_EQ(::chmod(store.c_str(), 0400), 0);
  const auto added = engine({"ADDSERVER", "?second"});
  EXPECT_EQ(added.output, "OK");
  EXPECT_EQ(added.errors, "The settings store " + store + " was not changed: attempt to write a readonly database (" +
                              std::strerror(EACCES) + ").\n");
  EXPECT_EQ(engine({"LISTSERVERS"}).output, "first");
}

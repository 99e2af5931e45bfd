#include "tests/support/engine_sandbox.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/store/scramble.h"
#include "platform/os/atomic_file.h"
#include "platform/os/paths.h"
#include "platform/text/utf.h"
#include "tests/support/store_answers.h"

extern char** environ;

namespace bf::testing {

namespace {

// A sandbox that cannot be set up fails the test that asked for it, with the system's reason.
void Require(const bf::Status& step) {
  if (!step) throw std::runtime_error(step.message());
}

void CopyFolder(const std::string& from, const std::string& to) {
  Require(bf::os::MakeFolders(to, 0755));
  DIR* dir = ::opendir(from.c_str());
  if (!dir) throw std::runtime_error("cannot read " + from);
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string source = from + "/" + name, target = to + "/" + name;
    struct stat info{};
    // stat follows links, so a linked file is copied as a plain file, and a dangling link is
    // skipped.
    if (::stat(source.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
      CopyFolder(source, target);
      continue;
    }
    std::string bytes;
    if (!bf::os::ReadWholeFile(source, bytes)) continue;
    // Carrying over the permission bits keeps the copied engine program executable.
    Require(bf::os::WriteFileAtomically(target, bytes, info.st_mode & 0777));
  }
  ::closedir(dir);
}

// Whatever cannot be opened as a folder is unlinked as a file. Children go first because rmdir
// only removes an empty folder.
void RemoveTree(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (!dir) {
    ::unlink(path.c_str());
    return;
  }
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") RemoveTree(path + "/" + name);
  }
  ::closedir(dir);
  ::rmdir(path.c_str());
}

// Appends what the pipe holds; false once it is closed.
bool ReadSome(int fd, std::string& into) {
  char buffer[65536];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  if (n > 0) into.append(buffer, static_cast<std::size_t>(n));
  return n > 0;
}

}  // namespace

// For "ServerList\\acc" the first separator is at 10, so "ServerList" is added and start becomes
// 11; the next search finds none, "acc" is added and the loop ends. An empty key skips the loop
// and yields the engine's root.
bf::store::KeyPath EnginePath(const std::string& key) {
  bf::store::KeyPath path{u"Software", u"Brindlefold", u"Ostrel"};
  std::size_t start = 0;
  while (!key.empty()) {
    const std::size_t end = key.find('\\', start);
    path.push_back(bf::text::U16(key.substr(start, end - start)));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return path;
}

std::string BuiltEngineDir() { return BF_BUILT_ENGINE_DIR; }
std::string SourceDir() { return BF_SOURCE_DIR; }

EngineSandbox::EngineSandbox() {
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards. An empty
  // TMPDIR counts as unset.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/bf-sandbox-XXXXXX";
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a sandbox folder");
  m_root = pattern;
  m_engineDir = m_root + "/gadget/Client/";
  CopyFolder(BuiltEngineDir(), m_engineDir);
  Require(bf::os::MakeFolders(m_root + "/gadget/Themes", 0755));
  Require(bf::os::MakeFolders(ConfigHome(), 0700));
}

EngineSandbox::~EngineSandbox() {
  // The store is closed before its files are deleted from under it.
  m_store.reset();
  if (!std::getenv("BF_KEEP_SANDBOX")) RemoveTree(m_root);
}

EngineResult EngineSandbox::RunFull(const std::vector<std::string>& arguments,
                                    const std::map<std::string, std::string>& env, int timeoutSeconds) const {
  std::map<std::string, std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string item = *entry;
    const std::size_t equals = item.find('=');
    // Only the first "=" splits, so "A=b=c" gives "A" the value "b=c".
    if (equals != std::string::npos) environment[item.substr(0, equals)] = item.substr(equals + 1);
  }
  environment["XDG_CONFIG_HOME"] = ConfigHome();
  environment.erase("DISPLAY");
  environment.erase("WAYLAND_DISPLAY");
  // Applied last, so a test can override the store location or put back a display removed above.
  for (const auto& [name, value] : env) environment[name] = value;
  std::vector<std::string> envStrings;
  for (const auto& [name, value] : environment) envStrings.push_back(name + "=" + value);
  // These pointers refer into envStrings, which must not grow or change from here until the spawn.
  std::vector<char*> envp;
  for (auto& item : envStrings) envp.push_back(item.data());
  envp.push_back(nullptr);

  const std::string program = m_engineDir + "ostrel";
  std::vector<std::string> all{program};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& item : all) argv.push_back(item.data());
  argv.push_back(nullptr);

  int out[2], err[2];
  // Close-on-exec keeps the original pipe ends out of the child; the copies made by dup2 stay open
  // there as its output and error streams.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  EngineResult result;
  if (rc != 0) {
    ::close(out[0]);
    ::close(err[0]);
    throw std::runtime_error("cannot start " + program);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool outOpen = true, errOpen = true;
  // Both pipes are drained together, since an engine blocked on one full pipe would never finish
  // writing the other.
  while (outOpen || errOpen) {
    // poll ignores a negative descriptor, so a finished pipe no longer wakes the loop.
    pollfd fds[2] = {{outOpen ? out[0] : -1, POLLIN, 0}, {errOpen ? err[0] : -1, POLLIN, 0}};
    // Waking every 100 ms lets the deadline be checked even while the engine prints nothing.
    const int ready = ::poll(fds, 2, 100);
    if (ready > 0) {
      // A hang-up can arrive with data still unread, so the pipe counts as closed only when a read
      // returns nothing.
      if (outOpen && (fds[0].revents & (POLLIN | POLLHUP)) && !ReadSome(out[0], result.output)) outOpen = false;
      if (errOpen && (fds[1].revents & (POLLIN | POLLHUP)) && !ReadSome(err[0], result.errors)) errOpen = false;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      break;
    }
  }
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  // Death by a signal, including the kill at the deadline, is reported as -1; output read until
  // then is kept.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.peakMemoryKb = usage.ru_maxrss;
  return result;
}

bf::store::Registry& EngineSandbox::Store() {
  if (!m_store) m_store = std::make_unique<bf::store::Registry>(StorePath());
  return *m_store;
}

std::u16string EngineSandbox::ReadString(const std::string& key, const std::string& name) {
  const auto value = bf::testing::Found(Store().GetValue(EnginePath(key), bf::text::U16(name), false));
  const auto text = value ? value->AsString() : std::nullopt;
  return text ? ostrel::store::UnscrambleValue(*text) : std::u16string();
}

void ExpectStored(const bf::Status& written) { EXPECT_TRUE(written.ok()) << written.message(); }

std::int32_t EngineSandbox::ReadInteger(const std::string& key, const std::string& name) {
  const auto value = bf::testing::Found(Store().GetValue(EnginePath(key), bf::text::U16(name), false));
  return value ? value->AsInteger().value_or(0) : 0;
}

bool EngineSandbox::ValueExists(const std::string& key, const std::string& name) {
  return bf::testing::Found(Store().GetValue(EnginePath(key), bf::text::U16(name), false)).has_value();
}

void EngineSandbox::WriteString(const std::string& key, const std::string& name, const std::u16string& text) {
  ExpectStored(Store().SetValue(EnginePath(key), bf::text::U16(name),
                                bf::store::Value::String(ostrel::store::ScrambleValue(text))));
}

void EngineSandbox::WriteInteger(const std::string& key, const std::string& name, std::int32_t number) {
  // Unlike strings, integers are stored unscrambled.
  ExpectStored(Store().SetValue(EnginePath(key), bf::text::U16(name), bf::store::Value::Integer(number)));
}

}  // namespace bf::testing

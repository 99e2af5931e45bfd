#include "engine/run/run.h"

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/store/engine_store.h"
#include "platform/text/codepage.h"
#include "platform/text/utf.h"

namespace ostrel::run {

Run::Run(std::vector<std::string> arguments) : m_arguments(std::move(arguments)) {
  m_commandWord = bf::text::Trim(bf::text::AsciiUpper(CommandArgumentUtf8(1)));
}

std::string Run::CommandArgumentUtf8(int n) const {
  if (n < 0 || n >= ArgumentCount()) return {};
  const std::string& argument = m_arguments[static_cast<std::size_t>(n)];
  if (n >= 2 && !argument.empty() && argument[0] == '?') return argument.substr(1);
  return argument;
}

std::u16string Run::CommandArgument(int n) const { return bf::text::U16(CommandArgumentUtf8(n)); }

void Run::WriteReply(std::u16string_view text) { WriteReplyBytes(bf::text::ToCp1252(text)); }

void Run::WriteReplyBytes(std::string_view bytes) {
  if (m_replied) return;
  m_replied = true;
  // As many bytes per write as the pipe takes (a byte at a time made a theme of megabytes outlast
  // the caller's wait); once a write reports nothing written, the rest of the reply is dropped.
  // A closed or broken standard output (SIGPIPE is ignored by the frame) thus ends the reply,
  // not the process.
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t written;
    do {
      written = ::write(STDOUT_FILENO, bytes.data() + sent, bytes.size() - sent);
    } while (written < 0 && errno == EINTR);
    if (written < 0) {
      EndRun();
      break;
    }
    if (written == 0) break;
    sent += static_cast<std::size_t>(written);
  }
  ::close(STDOUT_FILENO);
}

void Run::StartWatchdog(std::int32_t timeoutSeconds) {
  m_watchdogCount = 0;
  m_watchdogLimit = timeoutSeconds - 1;
}

bool Run::Tick() {
  ++m_watchdogCount;
  return m_watchdogCount <= m_watchdogLimit;
}

void Run::EndProcessByWatchdog() {
  // The user's own time and date formats, as the desktop shows them.
  std::setlocale(LC_TIME, "");
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char time[64], date[64];
  std::strftime(time, sizeof time, "%X", &local);
  std::strftime(date, sizeof date, "%x", &local);
  store::WriteString(u"LastFatalError",
                     u"Application Timeout exceeded, time of event " + bf::text::U16(time) + u" on " + bf::text::U16(date),
                     u"Settings");
  std::_Exit(0);
}

void Run::IdleUntilWatchdog() {
  for (;;) {
    ::sleep(1);
    if (!Tick()) EndProcessByWatchdog();
  }
}

}  // namespace ostrel::run

#pragma once
// The state of one engine run: the command line, the reply channel, the flags the mail
// operations share and the watchdog. One Run exists per process; command handlers receive it.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bf::mail {
class ImapClient;
class Pop3Client;
}  // namespace bf::mail

namespace ostrel::run {

class Run {
 public:
  explicit Run(std::vector<std::string> arguments);

  // Operand n as UTF-16. For n >= 2 a leading "?" is removed; beyond the last argument: empty.
  std::u16string CommandArgument(int n) const;
  // The same operand as UTF-8 bytes, for paths and numbers.
  std::string CommandArgumentUtf8(int n) const;
  // Number of arguments including the program (argument 0).
  int ArgumentCount() const { return static_cast<int>(m_arguments.size()); }
  // The upper-cased, trimmed command word.
  const std::string& CommandWord() const { return m_commandWord; }

  // Writes the reply in Windows-1252, the code page of the theme and data files the callers
  // also read ("?" for a character it lacks), no line end; an empty reply writes nothing. Each
  // command writes at most one reply.
  void WriteReply(std::u16string_view text);
  // Writes a reply that is already bytes (ENCRYPT's low bytes of its ciphered units).
  void WriteReplyBytes(std::string_view bytes);
  // Asks the run to end once the handler returns.
  void EndRun() { m_ended = true; }
  bool Ended() const { return m_ended; }

  // Flags shared by the mail operations of one run.
  bool connected = false;  // the last connect step ended connected
  bool retrieved = false;  // the last mailbox scan succeeded
  // When the command's time with mail servers ends; set at its first connect.
  std::optional<std::chrono::steady_clock::time_point> mailDeadline;

  // The two mail clients, created by the mail layer on first use; released together after an
  // unexpected failure, and nothing uses them afterwards in the run.
  std::shared_ptr<bf::mail::ImapClient> imap;
  std::shared_ptr<bf::mail::Pop3Client> pop3;
  bool mailClientsReleased = false;
  void ReleaseMailClients() {
    imap.reset();
    pop3.reset();
    mailClientsReleased = true;
  }

  // Settings read at start-up.
  std::u16string outputName;
  std::u16string attachmentsName;

  // The watchdog counts one tick per second only while the engine waits (an open dialog, or
  // after a failure escaped a command). Tick() returns false once the limit is passed, after
  // writing Settings\LastFatalError; the caller then ends the process with exit code 0.
  void StartWatchdog(std::int32_t timeoutSeconds);
  bool Tick();
  // Waits a second at a time until the watchdog ends the process. Never returns.
  [[noreturn]] void IdleUntilWatchdog();
  [[noreturn]] void EndProcessByWatchdog();

 private:
  std::vector<std::string> m_arguments;
  std::string m_commandWord;
  bool m_ended = false;
  bool m_replied = false;
  std::int32_t m_watchdogCount = 0;
  std::int32_t m_watchdogLimit = 0;
};

}  // namespace ostrel::run

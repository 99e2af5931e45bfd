#pragma once
// Running the designer's private engine copy and collecting its reply.
//
// The engine is started with an argument vector (no shell): the command word, then each operand
// with a leading "?" so that empty operands survive. The reply is read while the caller keeps its
// event loop turning; an engine that does not end within the wait budget is left running and
// whatever it wrote so far is used.
#include <QString>
#include <QStringList>

#include <functional>

namespace kestrine::document {

// The engine answers within a few seconds; 150 waits of 100 ms bound a stuck one at 15 s.
inline constexpr int kEngineWaits = 150;
inline constexpr int kEngineWaitMilliseconds = 100;
// No honest reply to the short commands is larger.
inline constexpr qsizetype kMaxEngineReply = 1 << 20;
// A theme's variables come back whole: real themes are a few hundred kilobytes, but a picture
// embedded as text or a long table may reach megabytes, and a cut reply would lose all after it.
inline constexpr qsizetype kMaxThemeReply = qsizetype{64} << 20;

inline constexpr char kEngineReadError[] =
    "Read Error. Executing external access point failed, this error is fatal.";

struct EngineReply {
  QString text;            // the reply decoded from Windows-1252, up to its first zero byte
  bool started = false;    // false when the program could not be started
  bool timedOut = false;   // the engine was still running after the last wait
  bool truncated = false;  // the engine wrote more than the call's cap; text holds the first part
  bool crashed = false;    // the engine ended by a signal
  int exitCode = 0;        // the engine's exit code when it ended normally
  QString startError;      // why the program could not be started
};

struct EngineCall {
  QString program;       // the engine program file
  QString command;       // the command word
  QStringList operands;  // passed with a leading "?"
  qsizetype maxReply = kMaxEngineReply;
};

// Why a reply cannot be trusted as the engine's whole answer, for the author: empty when the
// engine ran, ended normally and its reply arrived whole.
QString EngineReplyFault(const EngineReply& reply);

// whileWaiting runs after every wait (the GUI processes its pending events there).
EngineReply RunEngine(const EngineCall& call, const std::function<void()>& whileWaiting = {},
                      int waits = kEngineWaits);

// The engine program the designer runs: "ostrel" in EngineFolder (designerFolder + "engine/", or
// the per-user copy of a designer installed where it may not write).
QString EngineProgram(const QString& designerFolder);
// Where that engine's BUILDBACKGROUND writes its relative output "engine/default.png".
QString GeneratedBackgroundFile(const QString& designerFolder);

}  // namespace kestrine::document

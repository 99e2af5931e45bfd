#pragma once
// An incremental POP3 reply parser: bytes in, whole replies out, no I/O (RFC 1939 §3).
//
// Before each command the session says whether a multi-line answer may follow (LIST, UIDL,
// TOP, RETR) and how many body bytes it accepts. A reply is the status line ("+OK ..." or
// "-ERR ..."); after +OK to a multi-line command, the lines up to the terminating "." line
// follow, dot-unstuffed, with their line ends kept. Bytes after a reply stay buffered.
// A listing as long as a mailbox can be taken line by line instead (ExpectLines): each body
// line is handed over on its own as soon as it is whole, and the reply that ends the answer
// has an empty body.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/mail/parse_buffer.h"

namespace bf::mail {

// RFC 1939 allows 512 bytes per status line; the margin covers chatty servers.
inline constexpr std::size_t kMaxPop3StatusLine = 8 * 1024;

struct Pop3Reply {
  bool ok = false;
  std::string text;  // the status line after "+OK " / "-ERR "
  std::string body;  // multi-line answers: the lines, dot-unstuffed, CRLF kept
};

class Pop3ReplyParser {
 public:
  // kLine only after ExpectLines(): a body line is whole, in Line() until the next feed().
  enum class Feed { kNeedMore, kReply, kLine, kError };

  void Expect(bool multiLine, std::size_t bodyBudget);
  // A multi-line answer handed over line by line; bodyBudget caps all its lines together.
  void ExpectLines(std::size_t bodyBudget);
  Feed feed(std::string_view bytes);
  // The body line feed() just reported: dot-unstuffed, without its line end.
  std::string_view Line() const { return m_lineView; }
  Pop3Reply TakeReply();
  const std::string& error() const { return m_error; }
  // Bytes received but not yet parsed.
  bool HasBufferedBytes() const { return !m_input.Empty(); }
  // Whether the last reply was read to its end (whatever bytes follow belong to the next one):
  // not so after an error, or while a line-by-line answer still has lines to come.
  bool BetweenReplies() const { return m_state == State::kStatus && m_line.empty(); }

 private:
  enum class State { kStatus, kStatusLF, kLineStart, kDot, kDotCR, kInLine, kLineCR, kDone, kError };

  bool Step(char byte);  // false: byte not consumed
  bool Fail(std::string message);
  bool FinishStatusLine();
  bool Append(std::string_view bytes);
  bool EndLine(std::string_view lineEnd);
  bool TakeLineRun();  // false when the next byte ends the line
  bool TakeWholeLine();  // false when the line must go byte by byte

  ParseBuffer m_input;
  State m_state = State::kStatus;
  bool m_multiLine = false;
  bool m_lineByLine = false;
  bool m_lineReady = false;  // a whole body line waits in m_lineView
  std::string_view m_lineView;  // into m_reply.body, or into m_input for a line taken whole
  std::size_t m_bodyBudget = 0;
  std::size_t m_bodyBytes = 0;  // of this answer, line ends included
  std::string m_line;
  Pop3Reply m_reply;
  std::string m_error;
};

}  // namespace bf::mail

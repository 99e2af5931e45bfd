#include "platform/mail/pop3_reply_parser.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/text/utf.h"

namespace bf::mail {

using text::StartsWithIgnoringAsciiCase;

void Pop3ReplyParser::Expect(bool multiLine, std::size_t bodyBudget) {
  m_multiLine = multiLine;
  m_lineByLine = false;
  m_bodyBudget = bodyBudget;
}

void Pop3ReplyParser::ExpectLines(std::size_t bodyBudget) {
  Expect(true, bodyBudget);
  m_lineByLine = true;
}

Pop3ReplyParser::Feed Pop3ReplyParser::feed(std::string_view bytes) {
  if (m_state == State::kError) return Feed::kError;
  if (m_lineReady) {
    m_reply.body.clear();
    m_lineView = {};
    m_lineReady = false;
  }
  m_input.Append(bytes);
  if (m_state == State::kDone) return Feed::kReply;
  while (!m_input.Empty()) {
    if (m_lineByLine && m_state == State::kLineStart && TakeWholeLine()) return Feed::kLine;
    if (m_state == State::kInLine && TakeLineRun()) {
      if (m_state == State::kError) return Feed::kError;
      continue;
    }
    if (Step(m_input.Front())) m_input.Consume(1);
    if (m_state == State::kError) return Feed::kError;
    if (m_lineReady) return Feed::kLine;
    if (m_state == State::kDone) {
      m_input.Compact(0);
      return Feed::kReply;
    }
  }
  m_input.Compact(0);
  return Feed::kNeedMore;
}

Pop3Reply Pop3ReplyParser::TakeReply() {
  Pop3Reply reply = std::move(m_reply);
  m_reply = Pop3Reply();
  m_line.clear();
  m_bodyBytes = 0;
  if (m_state == State::kDone) m_state = State::kStatus;
  return reply;
}

bool Pop3ReplyParser::Fail(std::string message) {
  m_state = State::kError;
  m_error = std::move(message);
  return true;
}

bool Pop3ReplyParser::FinishStatusLine() {
  std::string_view line = m_line;
  std::string_view word;
  if (StartsWithIgnoringAsciiCase(line, "+OK")) {
    m_reply.ok = true;
    word = line.substr(0, 3);
  } else if (StartsWithIgnoringAsciiCase(line, "-ERR")) {
    word = line.substr(0, 4);
  } else {
    return Fail("reply is neither +OK nor -ERR");
  }
  std::string_view rest = line.substr(word.size());
  if (!rest.empty() && rest.front() != ' ') return Fail("reply is neither +OK nor -ERR");
  if (!rest.empty()) rest.remove_prefix(1);
  m_reply.text = std::string(rest);
  m_line.clear();
  m_state = m_reply.ok && m_multiLine ? State::kLineStart : State::kDone;
  return true;
}

// The bytes of a body line up to its line end go over in one piece: a listing of a large
// mailbox is almost all such bytes.
bool Pop3ReplyParser::TakeLineRun() {
  const std::string_view rest = m_input.Rest();
  const std::size_t stop = std::min(rest.find_first_of("\r\n"), rest.size());
  if (stop == 0) return false;
  Append(rest.substr(0, stop));
  m_input.Consume(stop);
  return true;
}

bool Pop3ReplyParser::Append(std::string_view bytes) {
  if (bytes.size() > m_bodyBudget - m_bodyBytes) {
    return Fail("multi-line answer longer than " + std::to_string(m_bodyBudget) + " bytes");
  }
  m_bodyBytes += bytes.size();
  m_reply.body.append(bytes);
  return true;
}

// Line by line, the line end is counted but not kept: the line is handed over without it.
bool Pop3ReplyParser::EndLine(std::string_view lineEnd) {
  if (!m_lineByLine) return Append(lineEnd);
  if (lineEnd.size() > m_bodyBudget - m_bodyBytes) {
    return Fail("multi-line answer longer than " + std::to_string(m_bodyBudget) + " bytes");
  }
  m_bodyBytes += lineEnd.size();
  m_lineView = m_reply.body;
  m_lineReady = true;
  return true;
}

// A line already buffered whole goes over as a view into the buffer, as the byte-wise way would
// give it: up to its LF, less one CR before it (a lone CR elsewhere is content). A line that
// begins with a dot (stuffed, or the end of the answer) and one beyond the budget take the
// byte-wise way, which reads the dot and reports the budget.
bool Pop3ReplyParser::TakeWholeLine() {
  const std::string_view rest = m_input.Rest();
  const char* begin = rest.data();
  const std::size_t available = rest.size();
  if (*begin == '.') return false;
  const void* lineFeed = std::memchr(begin, '\n', available);
  if (!lineFeed) return false;
  const auto consumed = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - begin) + 1;
  if (consumed > m_bodyBudget - m_bodyBytes) return false;
  std::size_t length = consumed - 1;
  if (length > 0 && begin[length - 1] == '\r') --length;
  m_bodyBytes += consumed;
  m_input.Consume(consumed);
  m_lineView = std::string_view(begin, length);
  m_lineReady = true;
  return true;
}

bool Pop3ReplyParser::Step(char byte) {
  switch (m_state) {
    case State::kStatus:
      if (byte == '\r') {
        m_state = State::kStatusLF;
      } else if (byte == '\n' || byte == '\0') {
        return Fail("stray control byte in the status line");
      } else if (m_line.size() >= kMaxPop3StatusLine) {
        return Fail("status line longer than " + std::to_string(kMaxPop3StatusLine) + " bytes");
      } else {
        m_line += byte;
      }
      return true;
    case State::kStatusLF:
      if (byte != '\n') return Fail("CR not followed by LF");
      return FinishStatusLine();
    case State::kLineStart:
      if (byte == '.') {
        m_state = State::kDot;
        return true;
      }
      m_state = State::kInLine;
      return false;
    case State::kDot:
      if (byte == '\r') {
        m_state = State::kDotCR;
        return true;
      }
      m_state = State::kInLine;  // a stuffed line: the first dot is dropped
      return false;
    case State::kDotCR:
      if (byte != '\n') return Fail("terminating dot line not ended by CRLF");
      m_state = State::kDone;
      return true;
    case State::kInLine:
      if (byte == '\r') {
        m_state = State::kLineCR;
        return true;
      }
      if (byte == '\n') {
        m_state = State::kLineStart;  // a bare LF ends a line as well
        return EndLine("\n");
      }
      return Append(std::string_view(&byte, 1));
    case State::kLineCR:
      if (byte == '\n') {
        m_state = State::kLineStart;
        return EndLine("\r\n");
      }
      m_state = State::kInLine;
      Append("\r");  // a lone CR is content; the byte after it is looked at again
      return false;
    case State::kDone:
    case State::kError:
      return false;
  }
  return false;
}

}  // namespace bf::mail

#pragma once
// An incremental IMAP response parser: bytes in, whole responses out, no I/O.
//
// feed() may be given any slice of the stream, down to single bytes; it returns kResponse as
// soon as one response is complete (the bytes after it stay buffered: call feed({}) again),
// kNeedMore when the bytes so far end inside a response, and kError when the stream breaks the
// grammar or a limit. An error is final: the stream cannot be resynchronised, the session ends.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/imap_response.h"
#include "platform/mail/parse_buffer.h"

namespace bf::mail {

// Outside literals no honest response line comes near this; a longer one is a runaway server.
inline constexpr std::size_t kMaxImapLineBytes = 64 * 1024;
// Nesting of parenthesised lists; BODYSTRUCTURE of ordinary mail stays far below.
inline constexpr int kMaxImapListDepth = 16;
// What a literal's announced size reserves before its bytes arrive.
inline constexpr std::size_t kLiteralReserveBytes = 64 * 1024;
// Literal bytes per response when the caller sets nothing else: enough for any header block.
inline constexpr std::size_t kDefaultImapLiteralBudget = 1 << 20;

class ImapResponseParser {
 public:
  enum class Feed { kNeedMore, kResponse, kError };

  explicit ImapResponseParser(std::size_t literalBudget = kDefaultImapLiteralBudget);

  Feed feed(std::string_view bytes);
  // The response feed() just reported; valid once per kResponse.
  ImapResponse TakeResponse();
  const std::string& error() const { return m_error; }
  // Literal bytes allowed in one response (the sum over all its literals); the session raises
  // it for a whole-message fetch. Checked before anything is allocated.
  void SetLiteralBudget(std::size_t bytes) { m_literalBudget = bytes; }
  // Bytes received but not yet parsed.
  bool HasBufferedBytes() const { return !m_input.Empty(); }
  std::size_t BufferedBytes() const { return m_input.Size(); }

  // For callers that read some responses straight from the bytes. Keep() stores bytes without
  // parsing them (feed({}) parses them later). Between responses, WholeLine() is the next line,
  // CRLF included, when it is buffered whole and within the line limit; a caller that read it
  // itself drops it with SkipLine(), otherwise feed() parses it as any other.
  void Keep(std::string_view bytes) { m_input.Append(bytes); }
  bool BetweenResponses() const { return m_state == State::kLineStart; }
  std::optional<std::string_view> WholeLine() const;
  void SkipLine(std::size_t length);

 private:
  enum class State {
    kLineStart, kTag, kAfterStar, kFirstWord, kKeyword, kAfterKeyword, kRespTextStart, kCode,
    kAfterCode, kText, kArguments, kAtom, kAtomSection, kQuoted, kQuotedEscape, kLiteralSize,
    kLiteralCR, kLiteralLF, kLiteralBody, kLineLF, kDone, kError,
  };

  bool Step(char byte);  // false: the byte is not consumed (re-dispatch in the new state)
  // Moves the run of plain bytes at the cursor in one piece where the state has such runs;
  // false when there is none (the next byte needs Step).
  bool TakeRun();
  void CopyLiteral();
  bool Fail(std::string message);
  void BeginValue(ImapValue::Type type);
  void FinishValue();
  void FinishWord();
  void FinishCode();
  std::vector<ImapValue>& CurrentList();

  ParseBuffer m_input;
  std::size_t m_literalBudget;

  State m_state = State::kLineStart;
  ImapResponse m_response;
  std::string m_word;           // tag, first word, keyword, code being read
  ImapValue m_value;            // atom or string being read
  std::vector<ImapValue> m_stack;  // open lists, innermost last
  std::size_t m_lineBytes = 0;  // bytes of this response outside literals
  std::size_t m_literalBytes = 0;  // literal bytes of this response so far
  std::size_t m_literalRemaining = 0;
  std::string m_error;
};

}  // namespace bf::mail

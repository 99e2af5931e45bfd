/*
 * Turns the bytes a server sends, in chunks of whatever size arrives, into one ImapResponse at a
 * time. feed() buffers a chunk and drives a state machine over it: Step() decides on single bytes,
 * TakeRun() moves stretches of ordinary bytes at once, and CopyLiteral() moves counted literal
 * bytes unread. Finished values go into the innermost open list on m_stack, or into the response's
 * arguments when none is open. Once feed() reports a response, TakeResponse() must fetch it before
 * parsing goes on; an error is final. Between responses, WholeLine() and SkipLine() let a caller
 * read a buffered line itself instead.
 */
#include "platform/mail/imap_response_parser.h"

#include <algorithm>
#include <utility>

#include "platform/text/leading_integer.h"
#include "platform/text/utf.h"

namespace bf::mail {
namespace {

// UID, FLAGS and RFC822.SIZE with their values make six items; a longer list merely reallocates.
constexpr std::size_t kListItemsReserved = 8;

// Takes unsigned char because bytes from 0x80 up would be negative in a signed char and pass for
// controls.
constexpr bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

// atom-char of RFC 3501 §9: no specials, spaces or controls.
constexpr bool IsAtomChar(char byte) {
  auto c = static_cast<unsigned char>(byte);
  if (IsControl(c) || c == ' ' || c >= 0x80) return false;
  switch (c) {
    case '(': case ')': case '{': case '"': case '%': case '*': case '\\': case ']':
      return false;
    default:
      return true;
  }
}

// Tags we send are plain atoms; "+" cannot start one (it means a continuation).
bool IsTagChar(char byte) { return IsAtomChar(byte) && byte != '+'; }

// Atoms among the arguments also carry flags ("\Seen", "\*"), sections ("BODY[HEADER]") and
// partial ranges: everything but list and string delimiters.
constexpr bool IsArgumentAtomChar(char byte) {
  // Bytes from 0x80 up are accepted here, unlike in IsAtomChar().
  auto c = static_cast<unsigned char>(byte);
  if (IsControl(c) || c == ' ') return false;
  return c != '(' && c != ')' && c != '{' && c != '"';
}

// Byte classes of the runs that TakeRun() moves in one piece: the bytes that, in that state,
// neither end the run nor need a look of their own.
enum RunClass : unsigned char {
  kAtomRun = 1,     // kAtom: argument atom bytes except "[" (a section follows)
  kQuotedRun = 2,   // kQuoted: all but the closing quote, a backslash and line breaks
  kTextRun = 4,     // kText: all but CR, LF and NUL
  kWordRun = 8,     // kFirstWord, kKeyword: atom-char
  kSectionRun = 16, // kAtomSection, kCode: all but "]" and controls
};

// A byte can be in several classes: "[" gets 2 + 4 + 8 + 16 = 30, "]" gets 1 + 2 + 4 = 7. A class
// may hold only bytes that Step() would append in that state without leaving it; otherwise the
// result would depend on which of the two paths took the byte.
constexpr unsigned char RunClassOf(char byte) {
  const auto c = static_cast<unsigned char>(byte);
  unsigned char classes = 0;
  if (IsArgumentAtomChar(byte) && byte != '[') classes |= kAtomRun;
  if (byte != '"' && byte != '\\' && byte != '\r' && byte != '\n' && byte != '\0') classes |= kQuotedRun;
  if (byte != '\r' && byte != '\n' && byte != '\0') classes |= kTextRun;
  if (IsAtomChar(byte)) classes |= kWordRun;
  if (!IsControl(c) && byte != ']') classes |= kSectionRun;
  return classes;
}

// Filled at compile time, so TakeRun() pays one lookup and one mask test per byte.
struct RunClassTable {
  unsigned char classes[256];
  constexpr RunClassTable() : classes() {
    for (int c = 0; c < 256; ++c) classes[c] = RunClassOf(static_cast<char>(c));
  }
};
constexpr RunClassTable kRunClasses;

// Compares exactly, so the keyword must already be in upper case, as FinishWord() leaves it.
bool IsStatusWord(std::string_view keyword) {
  return keyword == "OK" || keyword == "NO" || keyword == "BAD" || keyword == "PREAUTH" ||
         keyword == "BYE";
}

}  // namespace

// A quoted string with the same letters does not match, nor does an unquoted NIL, whose type
// FinishValue() has changed.
bool ImapValue::IsAtom(std::string_view word) const {
  return type == Type::kAtom && bf::text::EqualsIgnoringAsciiCase(text, word);
}

bool ImapResponse::IsStatus() const { return kind != Kind::kContinuation && IsStatusWord(keyword); }

// The budget covers all literals of one response together; TakeResponse() starts the count again.
ImapResponseParser::ImapResponseParser(std::size_t literalBudget) : m_literalBudget(literalBudget) {}

// Bytes are appended even while a finished response still waits, so none are lost. One chunk may
// hold several responses: after TakeResponse(), a call with empty input goes on with what is still
// buffered.
ImapResponseParser::Feed ImapResponseParser::feed(std::string_view bytes) {
  if (m_state == State::kError) return Feed::kError;
  m_input.Append(bytes);
  if (m_state == State::kDone) return Feed::kResponse;  // the last one was not taken yet
  while (!m_input.Empty()) {
    // Literal bytes may have any value and count against the literal budget, not the line limit,
    // so they bypass both TakeRun() and Step().
    if (m_state == State::kLiteralBody) {
      CopyLiteral();
      continue;
    }
    if (TakeRun()) {
      if (m_state == State::kError) return Feed::kError;
      continue;
    }
    // False means that Step() only changed state and the same byte must be looked at again, so it
    // stays in the buffer uncounted.
    if (Step(m_input.Front())) {
      m_input.Consume(1);
      if (++m_lineBytes > kMaxImapLineBytes) {
        Fail("response line longer than " + std::to_string(kMaxImapLineBytes) + " bytes");
      }
    }
    if (m_state == State::kError) return Feed::kError;
    if (m_state == State::kDone) {
      m_input.Compact(kMaxImapLineBytes);
      return Feed::kResponse;
    }
  }
  m_input.Compact(0);  // everything was consumed
  return Feed::kNeedMore;
}

// Gives a line only at the start of a response, line end included. The view points into the input
// buffer, so use it before the next feed() or SkipLine(). The search stops at the line limit; a
// longer line yields nothing and is left for feed() to reject. A line ending in a literal size
// such as "{12}" is not a whole response yet.
std::optional<std::string_view> ImapResponseParser::WholeLine() const {
  if (m_state != State::kLineStart || m_input.Empty()) return std::nullopt;
  const std::string_view rest = m_input.Rest().substr(0, kMaxImapLineBytes);
  const std::size_t end = rest.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  return rest.substr(0, end + 1);
}

// Length must be that of the line WholeLine() gave. State and counters need no reset, since none
// of the line was parsed.
void ImapResponseParser::SkipLine(std::size_t length) {
  m_input.Consume(length);
  m_input.Compact(kMaxImapLineBytes);
}

// Call only after feed() reported a response; earlier this would take a half-built one while the
// state stays in mid-line.
ImapResponse ImapResponseParser::TakeResponse() {
  ImapResponse response = std::move(m_response);
  // Moving leaves kind, number and hasNumber as they were, so a fresh object is needed to keep
  // them out of the next response.
  m_response = ImapResponse();
  m_word.clear();
  m_lineBytes = 0;
  m_literalBytes = 0;
  if (m_state == State::kDone) m_state = State::kLineStart;
  return response;
}

// Returns true so that Step() can end with it; callers learn of the failure from m_state, not from
// this result.
bool ImapResponseParser::Fail(std::string message) {
  m_state = State::kError;
  m_error = std::move(message);
  return true;
}

// The reference holds only until m_stack changes.
std::vector<ImapValue>& ImapResponseParser::CurrentList() {
  return m_stack.empty() ? m_response.arguments : m_stack.back().items;
}

void ImapResponseParser::BeginValue(ImapValue::Type type) {
  m_value = ImapValue();
  m_value.type = type;
}

void ImapResponseParser::FinishValue() {
  if (m_value.type == ImapValue::Type::kAtom && text::EqualsIgnoringAsciiCase(m_value.text, "NIL")) {
    m_value.type = ImapValue::Type::kNil;
    m_value.text.clear();
  }
  CurrentList().push_back(std::move(m_value));
  m_value = ImapValue();
}

// The first word after "* " is a message number ("* 3 EXPUNGE") or the keyword itself.
void ImapResponseParser::FinishWord() {
  m_response.keyword = text::AsciiUpper(m_word);
  m_word.clear();
}

// "UIDNEXT 4392" gives the code "UIDNEXT" and the codeText "4392"; "READ-ONLY" has no space, so
// codeText stays empty.
void ImapResponseParser::FinishCode() {
  std::string_view code = m_word;
  std::size_t space = code.find(' ');
  m_response.code = text::AsciiUpper(code.substr(0, space));
  if (space != std::string_view::npos) m_response.codeText = std::string(code.substr(space + 1));
  m_word.clear();
}

// Appends the longest run of bytes the current state would take one by one. It changes the state
// only by failing, and true means progress or failure.
bool ImapResponseParser::TakeRun() {
  std::string* target = nullptr;
  unsigned char runClass = 0;
  switch (m_state) {
    case State::kAtom: target = &m_value.text, runClass = kAtomRun; break;
    case State::kAtomSection: target = &m_value.text, runClass = kSectionRun; break;
    case State::kQuoted: target = &m_value.text, runClass = kQuotedRun; break;
    case State::kText: target = &m_response.text, runClass = kTextRun; break;
    case State::kCode: target = &m_word, runClass = kSectionRun; break;
    case State::kFirstWord:
    case State::kKeyword: target = &m_word, runClass = kWordRun; break;
    default: return false;
  }
  const std::string_view rest = m_input.Rest();
  const char* begin = rest.data();
  const char* end = begin + rest.size();
  const char* stop = begin;
  while (stop != end && (kRunClasses.classes[static_cast<unsigned char>(*stop)] & runClass)) ++stop;
  const auto length = static_cast<std::size_t>(stop - begin);
  // The first byte needs a decision, so it goes to Step(); returning true without consuming
  // anything would make feed() loop forever.
  if (length == 0) return false;
  // m_lineBytes never exceeds the limit without an error, so the subtraction cannot wrap.
  if (length > kMaxImapLineBytes - m_lineBytes) {
    Fail("response line longer than " + std::to_string(kMaxImapLineBytes) + " bytes");
    return true;
  }
  target->append(begin, length);
  m_input.Consume(length);
  m_lineBytes += length;
  return true;
}

// A literal may span chunks: with 10 bytes due and 4 buffered, it takes 4 and leaves 6 for the
// next feed(). After the last byte the line goes on as arguments, for instance with the ")" that
// closes a FETCH list.
void ImapResponseParser::CopyLiteral() {
  const std::string_view rest = m_input.Rest();
  const std::size_t count = rest.size() < m_literalRemaining ? rest.size() : m_literalRemaining;
  m_value.text.append(rest.substr(0, count));
  m_input.Consume(count);
  m_literalRemaining -= count;
  m_literalBytes += count;
  if (m_literalRemaining == 0) {
    FinishValue();
    m_state = State::kArguments;
  }
}

// Handles one byte in the current state. True means the byte is used up; false means the state has
// changed and the new one must see the same byte. A false without a state change would hang
// feed().
bool ImapResponseParser::Step(char byte) {
  using Kind = ImapResponse::Kind;
  switch (m_state) {
    case State::kLineStart:
      if (byte == '*') {
        m_response.kind = Kind::kUntagged;
        m_state = State::kAfterStar;
      } else if (byte == '+') {
        m_response.kind = Kind::kContinuation;
        m_response.keyword = "+";
        m_state = State::kAfterKeyword;
      } else if (IsTagChar(byte)) {
        m_response.kind = Kind::kTagged;
        m_word.assign(1, byte);
        m_state = State::kTag;
      } else {
        return Fail("response starts with neither a tag, \"*\" nor \"+\"");
      }
      return true;

    case State::kTag:
      if (IsTagChar(byte)) {
        m_word += byte;
      } else if (byte == ' ') {
        m_response.tag = std::move(m_word);
        m_word.clear();
        m_state = State::kKeyword;
      } else {
        return Fail("malformed tag");
      }
      return true;

    case State::kAfterStar:
      if (byte != ' ') return Fail("no space after \"*\"");
      m_state = State::kFirstWord;
      return true;

    case State::kFirstWord:
    case State::kKeyword:
      if (IsAtomChar(byte)) {
        m_word += byte;
        return true;
      }
      if (byte != ' ' && byte != '\r') return Fail("malformed response keyword");
      if (m_word.empty()) return Fail("response without keyword");
      // In "* 12 FETCH" the 12 becomes the number and FETCH the keyword. Only the first word of an
      // untagged response can be a number; a tagged one starts in kKeyword.
      if (m_state == State::kFirstWord && text::IsDecimalDigits(m_word)) {
        const auto number = text::ParseDecimal<std::uint32_t>(m_word);
        if (!number) return Fail("message number out of range");
        m_response.number = *number;
        if (byte != ' ') return Fail("message number without keyword");
        m_response.hasNumber = true;
        m_word.clear();
        m_state = State::kKeyword;
        return true;
      }
      FinishWord();
      if (m_response.kind == Kind::kTagged && m_response.keyword != "OK" &&
          m_response.keyword != "NO" && m_response.keyword != "BAD") {
        return Fail("tagged response that is not OK, NO or BAD");
      }
      m_state = State::kAfterKeyword;
      // The space or CR that ended the word is left for kAfterKeyword.
      return false;

    case State::kAfterKeyword: {
      // Status text is free prose: read as arguments, a lone parenthesis in it would fail the
      // response.
      bool textFollows = m_response.kind == Kind::kContinuation || m_response.IsStatus();
      if (byte == ' ') {
        m_state = textFollows ? State::kRespTextStart : State::kArguments;
      } else if (byte == '\r') {
        m_state = State::kLineLF;
      } else {
        return Fail("unexpected byte after the response keyword");
      }
      return true;
    }

    case State::kRespTextStart:
      if (byte == '[') {
        m_state = State::kCode;
        return true;
      }
      m_state = State::kText;
      return false;

    case State::kCode:
      if (byte == ']') {
        FinishCode();
        m_state = State::kAfterCode;
      } else if (IsControl(static_cast<unsigned char>(byte))) {
        return Fail("response code not closed on its line");
      } else {
        m_word += byte;
      }
      return true;

    // One space between code and text is dropped; any other byte already belongs to the text or
    // ends the line.
    case State::kAfterCode:
      if (byte == ' ') {
        m_state = State::kText;
        return true;
      }
      m_state = State::kText;
      return false;

    case State::kText:
      if (byte == '\r') {
        m_state = State::kLineLF;
      } else if (byte == '\n' || byte == '\0') {
        return Fail("stray control byte in response text");
      } else {
        m_response.text += byte;
      }
      return true;

    case State::kLineLF:
      if (byte != '\n') return Fail("CR not followed by LF");
      m_state = State::kDone;
      return true;

    case State::kArguments:
      switch (byte) {
        case ' ':
          return true;
        case '(':
          // Nested values are also destroyed recursively, so this bounds call depth as well as
          // m_stack.
          if (m_stack.size() >= static_cast<std::size_t>(kMaxImapListDepth)) {
            return Fail("lists nested deeper than " + std::to_string(kMaxImapListDepth));
          }
          m_stack.emplace_back();
          m_stack.back().type = ImapValue::Type::kList;
          // One allocation holds the items of an ordinary list (a FETCH item list, flags).
          m_stack.back().items.reserve(kListItemsReserved);
          return true;
        case ')': {
          if (m_stack.empty()) return Fail("\")\" without \"(\"");
          ImapValue list = std::move(m_stack.back());
          // Popped before the append, so that CurrentList() names the parent: in "(UID 7 FLAGS
          // (\Seen))" the inner list becomes the outer one's fourth item.
          m_stack.pop_back();
          CurrentList().push_back(std::move(list));
          return true;
        }
        case '"':
          BeginValue(ImapValue::Type::kString);
          m_state = State::kQuoted;
          return true;
        case '{':
          m_word.clear();
          m_state = State::kLiteralSize;
          return true;
        case '\r':
          if (!m_stack.empty()) return Fail("line ends inside a list");
          m_state = State::kLineLF;
          return true;
        default:
          if (!IsArgumentAtomChar(byte)) return Fail("unexpected byte in response data");
          BeginValue(ImapValue::Type::kAtom);
          m_state = State::kAtom;
          return false;
      }

    case State::kAtom:
      // Inside a section, spaces and parentheses are ordinary, so "BODY[HEADER.FIELDS (DATE)]"
      // stays one atom. After "]" the atom continues, which keeps a "<0>" attached.
      if (byte == '[') {
        m_value.text += byte;
        m_state = State::kAtomSection;
        return true;
      }
      if (IsArgumentAtomChar(byte)) {
        m_value.text += byte;
        return true;
      }
      // The ending byte may be a ")" or CR with a meaning of its own, so kArguments gets it.
      FinishValue();
      m_state = State::kArguments;
      return false;

    case State::kAtomSection:
      if (IsControl(static_cast<unsigned char>(byte))) return Fail("section not closed on its line");
      m_value.text += byte;
      if (byte == ']') m_state = State::kAtom;
      return true;

    case State::kQuoted:
      if (byte == '"') {
        FinishValue();
        m_state = State::kArguments;
      } else if (byte == '\\') {
        m_state = State::kQuotedEscape;
      } else if (byte == '\r' || byte == '\n' || byte == '\0') {
        return Fail("quoted string not closed on its line");
      } else {
        m_value.text += byte;
      }
      return true;

    case State::kQuotedEscape:
      if (byte == '\r' || byte == '\n' || byte == '\0') return Fail("quoted string not closed on its line");
      m_value.text += byte;
      m_state = State::kQuoted;
      return true;

    case State::kLiteralSize: {
      if (byte >= '0' && byte <= '9') {
        // The largest 64-bit number has 20 digits; this bounds m_word, and ParseDecimal() then
        // checks the value.
        if (m_word.size() >= 20) return Fail("literal size out of range");
        m_word += byte;
        return true;
      }
      if (byte != '}' || m_word.empty()) return Fail("malformed literal size");
      const auto literalSize = text::ParseDecimal<std::size_t>(m_word);
      if (!literalSize) return Fail("literal size out of range");
      const std::size_t size = *literalSize;
      m_word.clear();
      // Refused on the announced size, before any of the literal is stored. With a budget of 100
      // and 70 used, a size of 40 fails since 40 > 30; adding instead could wrap for a huge size.
      if (m_literalBytes > m_literalBudget || size > m_literalBudget - m_literalBytes) {
        return Fail("literal of " + std::to_string(size) + " bytes exceeds the budget of " +
                    std::to_string(m_literalBudget) + " bytes");
      }
      BeginValue(ImapValue::Type::kString);
      // Storage grows with the bytes that arrive; the claimed size alone reserves little.
      m_value.text.reserve(std::min(size, kLiteralReserveBytes));
      m_literalRemaining = size;
      m_state = State::kLiteralCR;
      return true;
    }

    case State::kLiteralCR:
      if (byte != '\r') return Fail("literal size not followed by CRLF");
      m_state = State::kLiteralLF;
      return true;

    case State::kLiteralLF:
      if (byte != '\n') return Fail("literal size not followed by CRLF");
      // "{0}" has no body to wait for, so its empty string is finished here.
      if (m_literalRemaining == 0) {
        FinishValue();
        m_state = State::kArguments;
      } else {
        m_state = State::kLiteralBody;
      }
      return true;

    // feed() never passes a byte here in these states: CopyLiteral() takes literal bodies, and the
    // other two make it return first.
    case State::kLiteralBody:
    case State::kDone:
    case State::kError:
      return false;
  }
  return false;
}

}  // namespace bf::mail

// The IMAP client: one command at a time over one stream.
//
// Every command goes through Execute(): it tags the command, sends it (pausing for the server's
// "+" before each literal), then reads responses until the tagged completion with the same tag.
// Untagged responses update the mailbox status whatever command is running (servers may report
// EXISTS or flag changes at any time) and are offered to the command's own collector. A stream
// or grammar failure closes the connection; NO and BAD are answers and keep it.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <functional>
#include <limits>
#include <map>
#include <unordered_set>
#include <utility>

#include "platform/mail/imap_fetch_data.h"
#include "platform/mail/imap_response_parser.h"
#include "platform/mail/login_check.h"
#include "platform/mail/mail_clients.h"
#include "platform/mail/mail_limits.h"
#include "platform/mail/mail_stream.h"
#include "platform/mail/mailbox_name.h"
#include "platform/text/utf.h"

namespace bf::mail {
namespace {

constexpr std::size_t kReadChunk = 16 * 1024;

bool IsQuotable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

// A flag for STORE: "\" plus an atom, or a keyword atom; anything else could break the command.
bool IsValidFlag(std::string_view flag) {
  if (!flag.empty() && flag.front() == '\\') flag.remove_prefix(1);
  if (flag.empty()) return false;
  return std::all_of(flag.begin(), flag.end(), [](char c) {
    return c > 0x20 && c < 0x7f && c != '(' && c != ')' && c != '{' && c != '"' && c != '%' &&
           c != '*' && c != '\\' && c != ']';
  });
}

bool IsValidSet(std::string_view set) {
  return !set.empty() && std::all_of(set.begin(), set.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == ':' || c == ',' || c == '*';
  });
}

// The ranges of a sequence set as sent ("1:5,9,12:*"), to tell whether a number lies in it;
// "*" counts as the largest possible number.
class SequenceSet {
 public:
  explicit SequenceSet(std::string_view set) {
    auto bound = [](std::string_view text) -> std::uint32_t {
      if (text == "*") return std::numeric_limits<std::uint32_t>::max();
      return ParseDecimal<std::uint32_t>(text).value_or(0);
    };
    while (!set.empty()) {
      std::size_t comma = set.find(',');
      std::string_view range = set.substr(0, comma);
      set = comma == std::string_view::npos ? std::string_view() : set.substr(comma + 1);
      std::size_t colon = range.find(':');
      std::uint32_t low = bound(range.substr(0, colon));
      std::uint32_t high = colon == std::string_view::npos ? low : bound(range.substr(colon + 1));
      if (low > high) std::swap(low, high);
      m_ranges.emplace_back(low, high);
    }
  }
  bool Contains(std::uint32_t value) const {
    return std::any_of(m_ranges.begin(), m_ranges.end(),
                       [&](const auto& range) { return value >= range.first && value <= range.second; });
  }

 private:
  std::vector<std::pair<std::uint32_t, std::uint32_t>> m_ranges;
};

std::string ServerText(const ImapResponse& response) {
  std::string text = response.text;
  if (!response.code.empty()) {
    std::string code = "[" + response.code;
    if (!response.codeText.empty()) code += " " + response.codeText;
    text = code + "] " + text;
  }
  return text.empty() ? "(no text)" : text;
}

MessageFlags FlagsFromList(const ImapValue& list) {
  MessageFlags flags;
  for (const ImapValue& item : list.items) {
    if (item.type == ImapValue::Type::kAtom) flags.names.push_back(item.text);
  }
  return flags;
}

// "(\Seen \Deleted)" inside a response code's text.
MessageFlags FlagsFromCodeText(std::string_view text) {
  MessageFlags flags;
  std::string word;
  for (char c : text) {
    if (c == '(' || c == ')' || c == ' ') {
      if (!word.empty()) flags.names.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) flags.names.push_back(std::move(word));
  return flags;
}

class ImapSession final : public ImapClient {
 public:
  ~ImapSession() override { Drop(); }

  Status Connect(const Endpoint& endpoint) override;
  Status Login(std::string_view user, const Secret& password) override;
  ImapState State() const override { return m_state; }
  Result<MailboxStatus> Select(std::u16string_view mailbox) override;
  const MailboxStatus& Selected() const override { return m_mailbox; }
  Result<std::vector<std::uint32_t>> SearchUnseen() override;
  Result<std::uint32_t> CountUnseenUndeleted() override;
  Result<std::vector<FetchedMessage>> Fetch(const MessageSet& set, unsigned items) override;
  Status FetchEach(const MessageSet& set, unsigned items, const FetchSink& onMessage) override;
  Result<MessageFlags> StoreFlags(std::uint32_t uid, StoreMode mode, const MessageFlags& flags) override;
  Status Expunge() override;
  Result<std::vector<MailboxEntry>> List(std::u16string_view reference, std::u16string_view pattern) override;
  void BeginLogout() override;
  Status Logout() override;
  void Disconnect() override { Drop(); }
  bool HasCapability(std::string_view name) const override;

 private:
  struct Piece {
    std::string bytes;
    bool literal = false;
  };
  using Collector = std::function<Status(const ImapResponse&)>;
  // Offered each whole line between responses before the parser sees it: nothing when the line
  // is not one it reads itself, otherwise what taking the response came to.
  using LineReader = std::function<std::optional<Status>(std::string_view line)>;

  Result<ImapResponse> Execute(std::string_view what, const std::vector<Piece>& pieces,
                               const Collector& collect = nullptr, const LineReader* readLine = nullptr);
  // Execute in two halves: the command goes out with a new tag, which Complete then waits for.
  Result<std::string> Send(std::string_view what, const std::vector<Piece>& pieces, const Collector& collect);
  Result<ImapResponse> Complete(std::string_view what, const std::string& tag, const Collector& collect,
                                const LineReader* readLine);
  Result<ImapResponse> ReadResponse(const LineReader* readLine = nullptr);
  Status Receive();
  Status WaitForContinuation(std::string_view what, const Collector& collect);
  Status TakeUntagged(const ImapResponse& response, const Collector& collect);
  void NoteMailboxData(const ImapResponse& response);
  Status Fail(Status failure) {
    Drop();
    return failure;
  }
  Status Refused(std::string_view what, const ImapResponse& response) const {
    return Status(ErrorKind::kRefused, "IMAP server " + m_peer + " refused " + std::string(what) +
                                           ": " + ServerText(response));
  }
  Status ProtocolError(std::string_view detail) {
    return Fail(Status(ErrorKind::kProtocol, "IMAP server " + m_peer + " broke the protocol: " +
                                                 std::string(detail)));
  }
  Status NeedState(ImapState least, std::string_view what) const;
  void NoteCapabilities(const ImapResponse& response);
  Status AskCapabilities();
  Status LearnCapabilitiesBeforeLogin();
  Status StartTls(const Endpoint& endpoint);
  void Drop();

  std::unique_ptr<MailStream> m_stream;
  ImapResponseParser m_parser;
  ImapState m_state = ImapState::kDisconnected;
  MailboxStatus m_mailbox;
  std::string m_peer;
  int m_readTimeoutMs = kDefaultReadTimeoutMs;
  std::string m_byeText;
  unsigned m_nextTag = 1;
  std::optional<std::string> m_logoutTag;  // the LOGOUT sent by BeginLogout, not yet answered
  // What the server last announced; replaced as a whole by each announcement, and forgotten
  // when TLS starts (what came over the plain connection may have been forged).
  std::vector<std::string> m_capabilities;
  bool m_capabilitiesKnown = false;
  std::size_t m_commandBytes = 0;  // received since the current command (or connect) began
  bool m_encrypted = false;  // TLS from the first byte, or STARTTLS completed
};

void ImapSession::Drop() {
  if (m_stream) m_stream->Close();
  m_stream.reset();
  m_parser = ImapResponseParser();
  m_state = ImapState::kDisconnected;
  m_capabilities.clear();
  m_capabilitiesKnown = false;
  m_encrypted = false;
  m_logoutTag.reset();
}

// Words of a capability list, from a CAPABILITY response or a [CAPABILITY ...] code.
std::vector<std::string> CapabilityWords(std::string_view text) {
  std::vector<std::string> words;
  while (!text.empty()) {
    std::size_t space = text.find(' ');
    if (space != 0) words.emplace_back(text.substr(0, space));
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
  }
  return words;
}

void ImapSession::NoteCapabilities(const ImapResponse& response) {
  if (response.code == "CAPABILITY") {
    m_capabilities = CapabilityWords(response.codeText);
    m_capabilitiesKnown = true;
  } else if (response.kind == ImapResponse::Kind::kUntagged && response.keyword == "CAPABILITY" &&
             !response.hasNumber) {
    m_capabilities.clear();
    for (const ImapValue& word : response.arguments) {
      if (word.type == ImapValue::Type::kAtom) m_capabilities.push_back(word.text);
    }
    m_capabilitiesKnown = true;
  }
}

bool ImapSession::HasCapability(std::string_view name) const {
  return std::any_of(m_capabilities.begin(), m_capabilities.end(), [&](const std::string& word) {
    return ImapValue{ImapValue::Type::kAtom, word, {}}.IsAtom(name);
  });
}

Status ImapSession::AskCapabilities() {
  m_capabilities.clear();
  m_capabilitiesKnown = false;
  Result<ImapResponse> done = Execute("CAPABILITY", {{"CAPABILITY", false}});
  if (!done) return done.status();
  if (!m_capabilitiesKnown) return ProtocolError("CAPABILITY answered without the list");
  return Status();
}

// RFC 3501 §6.2.1: STARTTLS only when announced, nothing after its OK until the handshake,
// and the capabilities asked again over TLS.
Status ImapSession::StartTls(const Endpoint& endpoint) {
  if (m_state != ImapState::kConnected) {
    return Fail(Status(ErrorKind::kRefused, "IMAP server " + m_peer +
                                                " logged in before STARTTLS (PREAUTH); the connection is not encrypted"));
  }
  if (!m_capabilitiesKnown) {
    if (Status asked = AskCapabilities(); !asked) return Fail(asked);
  }
  if (!HasCapability("STARTTLS")) {
    return Fail(Status(ErrorKind::kRefused, "IMAP server " + m_peer + " does not offer STARTTLS"));
  }
  Result<ImapResponse> accepted = Execute("STARTTLS", {{"STARTTLS", false}});
  if (!accepted) return Fail(accepted.status());
  // Bytes that came before the handshake would be read as if they had come over TLS.
  if (m_parser.HasBufferedBytes()) return ProtocolError("data after the STARTTLS answer, before TLS");
  m_capabilities.clear();
  m_capabilitiesKnown = false;
  if (Status upgraded = m_stream->UpgradeToTls(endpoint); !upgraded) {
    return Fail(Status(upgraded.kind(), "STARTTLS was agreed, then " + upgraded.message()));
  }
  m_encrypted = true;
  if (Status asked = AskCapabilities(); !asked) return Fail(asked);
  return Status();
}

// A server may keep LOGINDISABLED out of its greeting and tell it only when asked (RFC 3501
// §6.1.1), so a plain connection asks before the password could go out. A server that turns
// CAPABILITY down announced nothing, and the login goes ahead as it always did.
Status ImapSession::LearnCapabilitiesBeforeLogin() {
  if (m_encrypted || m_capabilitiesKnown) return Status();
  Result<ImapResponse> done = Execute("CAPABILITY", {{"CAPABILITY", false}});
  if (!done && done.kind() != ErrorKind::kRefused) return done.status();
  return Status();
}

Status ImapSession::NeedState(ImapState least, std::string_view what) const {
  if (static_cast<int>(m_state) >= static_cast<int>(least)) return Status();
  static constexpr const char* kStateNames[] = {"not connected", "not logged in", "no mailbox selected"};
  int missing = std::min(static_cast<int>(m_state), 2);
  if (least == ImapState::kAuthenticated) missing = std::min(missing, 1);
  return Status(ErrorKind::kLocal, std::string(what) + ": " + kStateNames[missing]);
}

// With a line reader, a response line that is not yet whole is left unparsed until it is, so
// that the reader sees it: the general parser would otherwise have begun it.
Result<ImapResponse> ImapSession::ReadResponse(const LineReader* readLine) {
  for (;;) {
    if (readLine && m_parser.BetweenResponses()) {
      if (const std::optional<std::string_view> line = m_parser.WholeLine()) {
        const std::size_t length = line->size();
        if (std::optional<Status> taken = (*readLine)(*line)) {
          // A failure may have closed the session, and emptied its parser with it.
          if (m_stream) m_parser.SkipLine(length);
          if (!*taken) return *taken;
          continue;
        }
      } else if (m_parser.BufferedBytes() < kMaxImapLineBytes) {
        if (Status received = Receive(); !received) return received;
        continue;
      }
    }
    switch (m_parser.feed({})) {
      case ImapResponseParser::Feed::kResponse:
        return m_parser.TakeResponse();
      case ImapResponseParser::Feed::kError:
        return ProtocolError(m_parser.error());
      case ImapResponseParser::Feed::kNeedMore:
        break;
    }
    if (Status received = Receive(); !received) return received;
  }
}

Status ImapSession::Receive() {
  char buffer[kReadChunk];
  Result<std::size_t> received = m_stream->Read(buffer, sizeof buffer);
  if (!received) {
    Status failure = received.status();
    if (!m_byeText.empty()) failure = Status(failure.kind(), failure.message() + " (BYE " + m_byeText + ")");
    return Fail(failure);
  }
  m_commandBytes += received.value();
  if (m_commandBytes > kMaxCommandBytes) {
    return ProtocolError("the answer to one command passed the receive limit of " +
                         std::to_string(kMaxCommandBytes >> 20) + " MiB");
  }
  m_parser.Keep(std::string_view(buffer, received.value()));
  return Status();
}

void ImapSession::NoteMailboxData(const ImapResponse& response) {
  const std::string& keyword = response.keyword;
  if (response.hasNumber) {
    if (keyword == "EXISTS") m_mailbox.exists = response.number;
    if (keyword == "RECENT") m_mailbox.recent = response.number;
    if (keyword == "EXPUNGE" && m_mailbox.exists > 0) --m_mailbox.exists;
    return;
  }
  if (keyword == "FLAGS" && !response.arguments.empty() && response.arguments[0].IsList()) {
    m_mailbox.flags = FlagsFromList(response.arguments[0]);
  } else if (keyword == "BYE") {
    m_byeText = ServerText(response);
  } else if (keyword == "OK" || keyword == "NO") {
    const std::string& code = response.code;
    auto number = ParseDecimal<std::uint32_t>(response.codeText);
    if (code == "UIDVALIDITY" && number) m_mailbox.uidValidity = *number;
    if (code == "UIDNEXT" && number) m_mailbox.uidNext = *number;
    if (code == "UNSEEN" && number) m_mailbox.firstUnseen = *number;
    if (code == "HIGHESTMODSEQ") m_mailbox.highestModSeq = ParseDecimal<std::uint64_t>(response.codeText).value_or(0);
    if (code == "NOMODSEQ") m_mailbox.highestModSeq = 0;
    if (code == "PERMANENTFLAGS") m_mailbox.permanentFlags = FlagsFromCodeText(response.codeText);
    if (code == "READ-ONLY") m_mailbox.readOnly = true;
    if (code == "READ-WRITE") m_mailbox.readOnly = false;
  }
}

Status ImapSession::TakeUntagged(const ImapResponse& response, const Collector& collect) {
  NoteMailboxData(response);
  NoteCapabilities(response);
  return collect ? collect(response) : Status();
}

Status ImapSession::WaitForContinuation(std::string_view what, const Collector& collect) {
  for (;;) {
    Result<ImapResponse> response = ReadResponse();
    if (!response) return response.status();
    switch (response->kind) {
      case ImapResponse::Kind::kContinuation:
        return Status();
      case ImapResponse::Kind::kTagged:
        // The server turned the command down before its literal was sent.
        if (response->keyword == "OK") return ProtocolError("completion before a literal was sent");
        return Refused(what, *response);
      case ImapResponse::Kind::kUntagged:
        if (Status taken = TakeUntagged(*response, collect); !taken) return taken;
        break;
    }
  }
}

Result<ImapResponse> ImapSession::Execute(std::string_view what, const std::vector<Piece>& pieces,
                                          const Collector& collect, const LineReader* readLine) {
  Result<std::string> tag = Send(what, pieces, collect);
  if (!tag) return tag.status();
  return Complete(what, *tag, collect, readLine);
}

Result<std::string> ImapSession::Send(std::string_view what, const std::vector<Piece>& pieces,
                                      const Collector& collect) {
  if (!m_stream) return Status(ErrorKind::kLocal, std::string(what) + ": not connected");
  char tag[16];
  std::snprintf(tag, sizeof tag, "A%04u", m_nextTag++);
  m_commandBytes = 0;
  std::string out = std::string(tag) + " ";
  for (const Piece& piece : pieces) {
    if (!piece.literal) {
      out += piece.bytes;
      continue;
    }
    out += "{" + std::to_string(piece.bytes.size()) + "}\r\n";
    if (Status sent = m_stream->Write(out); !sent) return Fail(sent);
    if (Status ready = WaitForContinuation(what, collect); !ready) return ready;
    out = piece.bytes;
  }
  out += "\r\n";
  if (Status sent = m_stream->Write(out); !sent) return Fail(sent);
  return std::string(tag);
}

Result<ImapResponse> ImapSession::Complete(std::string_view what, const std::string& tag, const Collector& collect,
                                           const LineReader* readLine) {
  for (;;) {
    Result<ImapResponse> response = ReadResponse(readLine);
    if (!response) return response.status();
    if (response->kind == ImapResponse::Kind::kContinuation) {
      return ProtocolError("continuation request where none was due");
    }
    if (response->kind == ImapResponse::Kind::kUntagged) {
      if (Status taken = TakeUntagged(*response, collect); !taken) return taken;
      continue;
    }
    if (response->tag != tag) return ProtocolError("completion for a command not sent (tag " + response->tag + ")");
    if (response->keyword != "OK") return Refused(what, *response);
    NoteCapabilities(*response);
    return response;
  }
}

Status ImapSession::Connect(const Endpoint& endpoint) {
  Drop();
  m_peer = endpoint.host + ":" + std::to_string(endpoint.port);
  m_readTimeoutMs = endpoint.readTimeoutMs;
  m_byeText.clear();
  m_mailbox = MailboxStatus();
  m_commandBytes = 0;
  Result<std::unique_ptr<MailStream>> stream = OpenMailStream(endpoint);
  if (!stream) return stream.status();
  m_stream = std::move(stream.value());
  m_encrypted = endpoint.implicitTls;
  Result<ImapResponse> greeting = ReadResponse();
  if (!greeting) return greeting.status();
  if (greeting->kind != ImapResponse::Kind::kUntagged) return ProtocolError("greeting is not untagged");
  if (greeting->keyword == "OK") {
    m_state = ImapState::kConnected;
  } else if (greeting->keyword == "PREAUTH") {
    m_state = ImapState::kAuthenticated;
  } else if (greeting->keyword == "BYE") {
    return Fail(Refused("the connection", *greeting));
  } else {
    return ProtocolError("greeting is neither OK, PREAUTH nor BYE");
  }
  NoteCapabilities(*greeting);
  if (endpoint.startTls && !endpoint.implicitTls) return StartTls(endpoint);
  return Status();
}

Status ImapSession::Login(std::string_view user, const Secret& password) {
  if (Status ready = LoginMayStart(IsConnected(), m_state != ImapState::kConnected, user, password); !ready) {
    return ready;
  }
  if (Status learned = LearnCapabilitiesBeforeLogin(); !learned) return learned;
  if (HasCapability("LOGINDISABLED")) {
    return Status(ErrorKind::kRefused, "IMAP server " + m_peer +
                                           " allows no login on this connection (LOGINDISABLED); the password was not sent");
  }
  auto argument = [](std::string_view text) {
    return IsQuotable(text) ? Piece{Quoted(text), false} : Piece{std::string(text), true};
  };
  std::vector<Piece> pieces{{"LOGIN ", false}, argument(user), {" ", false}, argument(password.reveal())};
  Result<ImapResponse> done = Execute("the login", pieces);
  if (!done) return done.status();
  m_state = ImapState::kAuthenticated;
  return Status();
}

Result<MailboxStatus> ImapSession::Select(std::u16string_view mailbox) {
  if (Status ready = NeedState(ImapState::kAuthenticated, "select"); !ready) return ready;
  m_mailbox = MailboxStatus();
  m_state = ImapState::kAuthenticated;  // a SELECT closes the current mailbox, failed or not
  std::string what = "SELECT of \"" + text::U8(mailbox) + "\"";
  std::string command = "SELECT " + Quoted(EncodeMailboxName(mailbox));
  if (HasCapability("CONDSTORE")) command += " (CONDSTORE)";
  Result<ImapResponse> done = Execute(what, {{command, false}});
  if (!done) return done.status();
  if (done->code == "READ-ONLY") m_mailbox.readOnly = true;
  m_state = ImapState::kSelected;
  return m_mailbox;
}

Result<std::vector<std::uint32_t>> ImapSession::SearchUnseen() {
  if (Status ready = NeedState(ImapState::kSelected, "search"); !ready) return ready;
  std::vector<std::uint32_t> numbers;
  Result<ImapResponse> done = Execute("SEARCH UNSEEN", {{"SEARCH UNSEEN", false}}, [&](const ImapResponse& r) {
    if (r.keyword != "SEARCH" || r.hasNumber) return Status();
    for (const ImapValue& value : r.arguments) {
      auto number = value.type == ImapValue::Type::kAtom ? ParseDecimal<std::uint32_t>(value.text) : std::nullopt;
      if (!number) return ProtocolError("SEARCH answer holds a non-number");
      numbers.push_back(*number);
    }
    return Status();
  });
  if (!done) return done.status();
  return numbers;
}

Result<std::uint32_t> ImapSession::CountUnseenUndeleted() {
  if (Status ready = NeedState(ImapState::kSelected, "search"); !ready) return ready;
  if (!HasCapability("ESEARCH")) {
    std::uint32_t count = 0;
    Result<ImapResponse> done =
        Execute("SEARCH UNSEEN NOT DELETED", {{"SEARCH UNSEEN NOT DELETED", false}}, [&](const ImapResponse& r) {
          if (r.keyword != "SEARCH" || r.hasNumber) return Status();
          for (const ImapValue& value : r.arguments) {
            if (value.type != ImapValue::Type::kAtom || !ParseDecimal<std::uint32_t>(value.text))
              return ProtocolError("SEARCH answer holds a non-number");
            ++count;
          }
          return Status();
        });
    if (!done) return done.status();
    return count;
  }
  // * ESEARCH (TAG "A0007") COUNT 12 (RFC 4731 §3.1): an answer for another command's tag is
  // not this one's.
  char tag[16];
  std::snprintf(tag, sizeof tag, "A%04u", m_nextTag);
  std::optional<std::uint32_t> count;
  Result<ImapResponse> done = Execute(
      "SEARCH RETURN (COUNT)", {{"SEARCH RETURN (COUNT) UNSEEN NOT DELETED", false}}, [&](const ImapResponse& r) {
        if (r.keyword != "ESEARCH" || r.hasNumber) return Status();
        std::size_t at = 0;
        const auto& args = r.arguments;
        if (at < args.size() && args[at].IsList()) {
          const auto& correlator = args[at].items;
          if (correlator.size() != 2 || !correlator[0].IsAtom("TAG") || !correlator[1].IsText())
            return ProtocolError("malformed ESEARCH correlator");
          if (correlator[1].text != tag) return Status();
          ++at;
        }
        if (at < args.size() && args[at].IsAtom("UID")) ++at;
        for (; at + 1 < args.size(); at += 2) {
          if (!args[at].IsAtom("COUNT")) continue;
          const auto number =
              args[at + 1].type == ImapValue::Type::kAtom ? ParseDecimal<std::uint32_t>(args[at + 1].text) : std::nullopt;
          if (!number) return ProtocolError("ESEARCH COUNT is not a number");
          count = *number;
        }
        return Status();
      });
  if (!done) return done.status();
  // A server may leave out what it has nothing for; COUNT is asked, so its absence is doubt.
  if (!count) return Status(ErrorKind::kRefused, "IMAP server " + m_peer + " answered SEARCH RETURN (COUNT) without a count");
  return *count;
}

Status ImapSession::FetchEach(const MessageSet& set, unsigned items, const FetchSink& onMessage) {
  if (Status ready = NeedState(ImapState::kSelected, "fetch"); !ready) return ready;
  if (set.text.empty()) return Status();
  if (!IsValidSet(set.text)) return Status(ErrorKind::kLocal, "fetch: malformed message set");
  std::string attributes;
  auto add = [&](unsigned item, const char* name) {
    if (!(items & item)) return;
    if (!attributes.empty()) attributes += ' ';
    attributes += name;
  };
  add(kFetchUid, "UID");
  add(kFetchFlags, "FLAGS");
  add(kFetchSize, "RFC822.SIZE");
  add(kFetchHeader, "BODY.PEEK[HEADER]");
  add(kFetchMessage, "BODY.PEEK[]");
  if (attributes.empty()) return Status(ErrorKind::kLocal, "fetch: nothing asked for");
  std::string command = std::string(set.byUid ? "UID FETCH " : "FETCH ") + set.text + " (" + attributes + ")";

  FetchedMessage fetched;
  const SequenceSet asked(set.text);
  std::unordered_set<std::uint32_t> askedByUid;  // message numbers a response with an asked UID named
  // Unasked FETCH data (flag changes made by other clients, or a server flooding us) is dropped
  // as it arrives, never piled up. A message's data may come in several responses; with UID
  // FETCH only the first needs to carry the UID.
  auto deliver = [&]() -> Status {
    bool wanted = false;
    if (!set.byUid) {
      wanted = asked.Contains(fetched.sequence);
    } else if (fetched.uid == 0) {
      wanted = askedByUid.contains(fetched.sequence);
    } else if (asked.Contains(fetched.uid)) {
      askedByUid.insert(fetched.sequence);
      wanted = true;
    }
    return wanted ? onMessage(fetched) : Status();
  };
  // A listing of the whole mailbox is one such line per message: read straight from the bytes,
  // it costs no parsed response.
  const LineReader plainLine = [&](std::string_view line) -> std::optional<Status> {
    if (!ReadPlainFetchLine(line, fetched)) return std::nullopt;
    return deliver();
  };
  m_parser.SetLiteralBudget((items & kFetchMessage) ? kMaxMessageBytes : kMaxHeaderBytes);
  Result<ImapResponse> done = Execute(command, {{command, false}}, [&](const ImapResponse& r) {
    if (r.keyword != "FETCH" || !r.hasNumber) return Status();
    ClearFetched(fetched, r.number);
    if (r.arguments.size() != 1 || !ReadFetchItems(r.arguments[0], fetched)) {
      return ProtocolError("malformed FETCH data for message " + std::to_string(r.number));
    }
    return deliver();
  }, &plainLine);
  m_parser.SetLiteralBudget(kDefaultImapLiteralBudget);
  return done ? Status() : done.status();
}

Result<std::vector<FetchedMessage>> ImapSession::Fetch(const MessageSet& set, unsigned items) {
  std::vector<FetchedMessage> messages;
  std::map<std::uint32_t, std::size_t> indexBySequence;  // servers may split one message's data
  Status done = FetchEach(set, items, [&](const FetchedMessage& fetched) {
    auto [slot, added] = indexBySequence.try_emplace(fetched.sequence, messages.size());
    if (added) {
      messages.push_back(fetched);
      return Status();
    }
    FetchedMessage& known = messages[slot->second];
    if (fetched.uid) known.uid = fetched.uid;
    if (fetched.hasFlags) known.flags = fetched.flags, known.hasFlags = true;
    if (fetched.hasSize) known.size = fetched.size, known.hasSize = true;
    if (!fetched.header.empty()) known.header = fetched.header;
    if (!fetched.message.empty()) known.message = fetched.message;
    return Status();
  });
  if (!done) return done;
  return messages;
}

Result<MessageFlags> ImapSession::StoreFlags(std::uint32_t uid, StoreMode mode, const MessageFlags& flags) {
  if (Status ready = NeedState(ImapState::kSelected, "store"); !ready) return ready;
  std::string list;
  for (const std::string& flag : flags.names) {
    if (!IsValidFlag(flag)) return Status(ErrorKind::kLocal, "store: \"" + flag + "\" is not a flag name");
    // \Recent belongs to the server (RFC 3501 §2.3.2); a flag set read back may hold it.
    if (MessageFlags{{flag}}.Has(kFlagRecent)) continue;
    if (!list.empty()) list += ' ';
    list += flag;
  }
  static constexpr const char* kModeWords[] = {"FLAGS", "+FLAGS", "-FLAGS"};
  std::string command = "UID STORE " + std::to_string(uid) + " " + kModeWords[static_cast<int>(mode)] + " (" + list + ")";
  std::optional<MessageFlags> after;
  Result<ImapResponse> done = Execute(command, {{command, false}}, [&](const ImapResponse& r) {
    if (r.keyword != "FETCH" || !r.hasNumber) return Status();
    FetchedMessage fetched;
    if (r.arguments.size() != 1 || !ReadFetchItems(r.arguments[0], fetched)) {
      return ProtocolError("malformed FETCH data for message " + std::to_string(r.number));
    }
    if (fetched.uid == uid && fetched.hasFlags) after = std::move(fetched.flags);
    return Status();
  });
  if (!done) return done.status();
  if (after) return *after;
  // The server did not report the flags (an unchanged set, say): ask for them.
  Result<std::vector<FetchedMessage>> fetched = Fetch(MessageSet::Uid(uid), kFetchUid | kFetchFlags);
  if (!fetched) return fetched.status();
  if (fetched->empty() || !fetched->front().hasFlags) {
    return Status(ErrorKind::kRefused, "IMAP server " + m_peer + " has no message with UID " + std::to_string(uid));
  }
  return std::move(fetched->front().flags);
}

Status ImapSession::Expunge() {
  if (Status ready = NeedState(ImapState::kSelected, "expunge"); !ready) return ready;
  Result<ImapResponse> done = Execute("EXPUNGE", {{"EXPUNGE", false}});
  return done ? Status() : done.status();
}

Result<std::vector<MailboxEntry>> ImapSession::List(std::u16string_view reference, std::u16string_view pattern) {
  if (Status ready = NeedState(ImapState::kAuthenticated, "list"); !ready) return ready;
  std::string command = "LIST " + Quoted(EncodeMailboxName(reference)) + " " + Quoted(EncodeMailboxName(pattern));
  std::vector<MailboxEntry> entries;
  Result<ImapResponse> done = Execute("LIST", {{command, false}}, [&](const ImapResponse& r) {
    if (r.keyword != "LIST" || r.hasNumber) return Status();
    const auto& args = r.arguments;
    bool wellFormed = args.size() == 3 && args[0].IsList() &&
                      (args[1].IsNil() || (args[1].type == ImapValue::Type::kString && args[1].text.size() == 1)) &&
                      args[2].IsText();
    if (!wellFormed) return ProtocolError("malformed LIST data");
    if (entries.size() >= kMaxListedFolders) return Status();
    MailboxEntry entry;
    for (const ImapValue& attribute : args[0].items) {
      if (attribute.type == ImapValue::Type::kAtom) entry.attributes.push_back(attribute.text);
    }
    entry.delimiter = args[1].IsNil() ? 0 : args[1].text[0];
    entry.wireName = args[2].text;
    // A server that does not encode (UTF8=ACCEPT, or a careless one) sends UTF-8 instead.
    entry.name = DecodeMailboxName(entry.wireName).value_or(text::U16(entry.wireName));
    entries.push_back(std::move(entry));
    return Status();
  });
  if (!done) return done.status();
  return entries;
}

void ImapSession::BeginLogout() {
  if (!m_stream || m_logoutTag) return;
  Result<std::string> tag = Send("LOGOUT", {{"LOGOUT", false}}, nullptr);
  // A LOGOUT that could not be sent has dropped the connection: Logout has nothing to wait for.
  if (tag) m_logoutTag = std::move(*tag);
}

Status ImapSession::Logout() {
  if (!m_stream) {
    m_state = ImapState::kDisconnected;
    m_logoutTag.reset();
    return Status();
  }
  m_stream->SetReadTimeout(std::min(m_readTimeoutMs, kGoodbyeWaitMs));
  const std::optional<std::string> sent = std::exchange(m_logoutTag, std::nullopt);
  Result<ImapResponse> done =
      sent ? Complete("LOGOUT", *sent, nullptr, nullptr) : Execute("LOGOUT", {{"LOGOUT", false}});
  bool saidBye = !m_byeText.empty();
  Drop();
  // Some servers close right after their BYE, before the tagged OK.
  if (!done && saidBye && done.kind() == ErrorKind::kTransient) return Status();
  return done ? Status() : done.status();
}

}  // namespace

std::unique_ptr<ImapClient> NewImapSession() { return std::make_unique<ImapSession>(); }

}  // namespace bf::mail

// The POP3 client: one command, one reply, over one stream.
#include <algorithm>
#include <optional>

#include "platform/mail/login_check.h"
#include "platform/mail/mail_clients.h"
#include "platform/mail/mail_limits.h"
#include "platform/mail/mail_stream.h"
#include "platform/mail/pop3_reply_parser.h"
#include "platform/text/utf.h"

namespace bf::mail {
namespace {

// Runs a mail session from greeting to goodbye: Connect, then Login, then the mailbox commands,
// then Quit. Exchange writes a command and Answer judges the reply that ReadReply draws out of
// m_parser, which must be told beforehand what shape of answer is coming. A -ERR to a mailbox
// command leaves the session open for the next one, while a stream or protocol failure goes
// through Fail to Drop, after which Connect has to run again. Listings are handed on line by line;
// headers and messages are collected whole in the reply's body.
constexpr std::size_t kReadChunk = 16 * 1024;
// A CAPA answer is a few dozen short lines; a longer one is a runaway server.
constexpr std::size_t kMaxCapaBytes = 64 * 1024;
// TOP commands sent together at most: a few hundred bytes.
constexpr std::size_t kPipelinedCommands = 32;

// Splits "a b ..." at the first space; second is empty when there is none. The space is sought
// byte by byte: it follows a message number of a few digits, where a call of memchr costs more
// than the search (a listing of a large mailbox makes tens of thousands of these splits).
std::pair<std::string_view, std::string_view> SplitFirstSpace(std::string_view text) {
  std::size_t space = 0;
  while (space < text.size() && text[space] != ' ') ++space;
  if (space == text.size()) return {text, {}};
  return {text.substr(0, space), text.substr(space + 1)};
}

// Each line of a multi-line body without its line end, in order; stops at the first failure.
template <class OnLine>
Status ForEachBodyLine(std::string_view body, OnLine onLine) {
  while (!body.empty()) {
    std::size_t end = body.find('\n');
    std::string_view line = body.substr(0, end);
    // Strips one CR at most, so "TOP\r\n" and "TOP\n" both give "TOP"; a blank line is passed on
    // as an empty view.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Status taken = onLine(line); !taken) return taken;
    // A last line without '\n' has been handed over whole by substr(0, npos); emptying body then
    // ends the loop.
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
  }
  return Status();
}

class Pop3Session final : public Pop3Client {
 public:
  ~Pop3Session() override { Drop(); }

  Status Connect(const Endpoint& endpoint) override;
  Status Login(std::string_view user, const Secret& password) override;
  Result<std::vector<std::string>> Capabilities() override;
  Pop3State State() const override { return m_state; }
  Result<Pop3Stat> Stat() override;
  Result<std::vector<Pop3Listing>> List() override;
  Status ListEach(const ListingSink& onListing) override;
  Result<std::uint64_t> ListOne(std::uint32_t number) override;
  Result<std::vector<Pop3UniqueId>> Uidl() override;
  Result<Pop3UniqueId> UidlOne(std::uint32_t number) override;
  Status UidlEach(const UniqueIdSink& onLine) override;
  Status StatListAndUidl(const StatSink& onStat, const ListingSink& onListing, const UniqueIdSink& onLine) override;
  Result<std::string> Top(std::uint32_t number, std::uint32_t bodyLines) override;
  Result<std::vector<std::string>> Headers(const std::vector<std::uint32_t>& numbers) override;
  Result<std::string> Retr(std::uint32_t number) override;
  Status Dele(std::uint32_t number) override;
  Status Quit() override;
  void BeginQuit() override;
  void Disconnect() override { Drop(); }

 private:
  using LineSink = std::function<Status(std::string_view line)>;
  // Sends line (without CRLF; what names it in messages) and reads the reply. -ERR is kRefused.
  Result<Pop3Reply> Command(std::string_view what, std::string_view line, bool multiLine = false,
                            std::size_t bodyBudget = 0);
  // The same for a multi-line answer taken line by line: each body line goes to onLine as soon
  // as it is whole (without its line end), and is never kept.
  Status CommandLines(std::string_view what, std::string_view line, std::size_t bodyBudget, const LineSink& onLine);
  Result<Pop3Reply> Exchange(std::string_view what, std::string_view line, const LineSink* onLine);
  // The reply to a command already sent; -ERR is kRefused.
  Result<Pop3Reply> Answer(std::string_view what, const LineSink* onLine);
  Result<Pop3Reply> ReadReply(const LineSink* onLine = nullptr);
  Status NeedTransaction(std::string_view what) const {
    if (m_state == Pop3State::kAuthenticated) return Status();
    return Status(ErrorKind::kLocal, std::string(what) + (m_state == Pop3State::kDisconnected
                                                              ? ": not connected" : ": not logged in"));
  }
  Status Fail(Status failure) {
    Drop();
    return failure;
  }
  Status ProtocolError(std::string_view detail) {
    return Fail(Status(ErrorKind::kProtocol, "POP3 server " + m_peer + " broke the protocol: " + std::string(detail)));
  }
  Result<Pop3Stat> ParseStat(std::string_view text);
  Result<Pop3Listing> ParseListing(std::string_view line);
  // The body lines of LIST and UIDL answers, checked and handed to the caller's sink.
  LineSink ListingLines(const ListingSink& onListing);
  LineSink UniqueIdLines(const UniqueIdSink& onLine);
  Result<Pop3UniqueId> ParseUniqueId(std::string_view line);
  // The message number of a well-formed unique-id line; a protocol error otherwise.
  Result<std::uint32_t> UniqueIdNumber(std::string_view line);
  Status StartTls(const Endpoint& endpoint);
  void Drop();

  // Null means no connection. Command and CommandLines test this rather than m_state, which lets
  // CAPA, STLS, USER and PASS run before login.
  std::unique_ptr<MailStream> m_stream;
  Pop3ReplyParser m_parser;
  // Moves from kDisconnected to kConnected after a good greeting and to kAuthenticated after PASS;
  // Drop takes it back to the start from anywhere.
  Pop3State m_state = Pop3State::kDisconnected;
  std::string m_peer;
  // The endpoint's value, kept after Connect so that Quit can shorten the wait without ever
  // lengthening it.
  int m_readTimeoutMs = kDefaultReadTimeoutMs;
  bool m_quitSent = false;  // by BeginQuit, not yet answered
  // What CAPA listed in this session's current state, once asked; the last answer counts.
  std::optional<std::vector<std::string>> m_capabilities;
  // Whether the server takes commands together (PIPELINING), asked with CAPA the first time.
  bool Pipelines();
};

// Can be called repeatedly and with no connection at all. The fresh parser matters: bytes left
// over from the old connection would otherwise be taken for the start of the next one's greeting.
void Pop3Session::Drop() {
  if (m_stream) m_stream->Close();
  m_stream.reset();
  m_parser = Pop3ReplyParser();
  m_state = Pop3State::kDisconnected;
  m_quitSent = false;
  m_capabilities.reset();
}

Result<Pop3Reply> Pop3Session::ReadReply(const LineSink* onLine) {
  char buffer[kReadChunk];
  std::string_view pending;
  for (;;) {
    // The first pass feeds nothing, which lets the parser hand out a reply it already holds. With
    // batched commands one read can bring several replies, and going to the socket first could
    // wait for bytes that have already arrived.
    switch (m_parser.feed(pending)) {
      case Pop3ReplyParser::Feed::kReply:
        return m_parser.TakeReply();
      case Pop3ReplyParser::Feed::kLine:
        pending = {};  // already taken in: the parser holds what follows the line
        if (Status taken = (*onLine)(m_parser.Line()); !taken) return taken;
        continue;
      case Pop3ReplyParser::Feed::kError:
        return ProtocolError(m_parser.error());
      case Pop3ReplyParser::Feed::kNeedMore:
        break;
    }
    Result<std::size_t> received = m_stream->Read(buffer, sizeof buffer);
    if (!received) return Fail(received.status());
    // pending points into buffer, so it has to be fed to the parser before the next Read
    // overwrites it; the loop does that at its top.
    pending = std::string_view(buffer, received.value());
  }
}

Result<Pop3Reply> Pop3Session::Command(std::string_view what, std::string_view line, bool multiLine,
                                       std::size_t bodyBudget) {
  if (!m_stream) return Status(ErrorKind::kLocal, std::string(what) + ": not connected");
  // Set before the reply is read, because a status line alone does not tell the parser whether a
  // body follows.
  m_parser.Expect(multiLine, bodyBudget);
  return Exchange(what, line, nullptr);
}

Status Pop3Session::CommandLines(std::string_view what, std::string_view line, std::size_t bodyBudget,
                                 const LineSink& onLine) {
  if (!m_stream) return Status(ErrorKind::kLocal, std::string(what) + ": not connected");
  m_parser.ExpectLines(bodyBudget);
  Result<Pop3Reply> reply = Exchange(what, line, &onLine);
  return reply ? Status() : reply.status();
}

Result<Pop3Reply> Pop3Session::Exchange(std::string_view what, std::string_view line, const LineSink* onLine) {
  // A failed write may have sent part of the command, so the connection cannot be used for another
  // one.
  if (Status sent = m_stream->Write(std::string(line) + "\r\n"); !sent) return Fail(sent);
  return Answer(what, onLine);
}

Result<Pop3Reply> Pop3Session::Answer(std::string_view what, const LineSink* onLine) {
  Result<Pop3Reply> reply = ReadReply(onLine);
  if (!reply) return reply;
  // -ERR is a complete, well-formed answer: the stream stays in step, so nothing is dropped here
  // and the caller decides whether the refusal is fatal.
  if (!reply->ok) {
    std::string text = reply->text.empty() ? "(no text)" : reply->text;
    return Status(ErrorKind::kRefused, "POP3 server " + m_peer + " refused " + std::string(what) + ": " + text);
  }
  return reply;
}

Status Pop3Session::Connect(const Endpoint& endpoint) {
  // Connecting again on a used object starts clean; if opening the stream then fails, the session
  // simply stays disconnected.
  Drop();
  m_peer = endpoint.host + ":" + std::to_string(endpoint.port);
  m_readTimeoutMs = endpoint.readTimeoutMs;
  Result<std::unique_ptr<MailStream>> stream = OpenMailStream(endpoint);
  if (!stream) return stream.status();
  m_stream = std::move(stream.value());
  // The greeting arrives unasked, so the parser is set for a single-line reply without going
  // through Command.
  m_parser.Expect(false, 0);
  Result<Pop3Reply> greeting = ReadReply();
  if (!greeting) return greeting.status();
  if (!greeting->ok) {
    return Fail(Status(ErrorKind::kRefused, "POP3 server " + m_peer + " refused the connection: " + greeting->text));
  }
  // Set before StartTls, whose failures all end in Drop and so put the state back to
  // kDisconnected.
  m_state = Pop3State::kConnected;
  if (endpoint.startTls && !endpoint.implicitTls) return StartTls(endpoint);
  return Status();
}

// The capability names of a CAPA answer (RFC 2449), upper-cased, without their arguments.
Result<std::vector<std::string>> Pop3Session::Capabilities() {
  Result<Pop3Reply> reply = Command("CAPA", "CAPA", true, kMaxCapaBytes);
  if (!reply) return reply.status();
  std::vector<std::string> names;
  (void)ForEachBodyLine(reply->body, [&](std::string_view line) {
    // "SASL PLAIN" is kept as "SASL". Upper-casing lets StartTls and Pipelines compare with a
    // plain find.
    names.push_back(text::AsciiUpper(SplitFirstSpace(line).first));
    return Status();
  });
  // Reached only after +OK, so a refused CAPA leaves an earlier list in place.
  m_capabilities = names;
  return names;
}

// RFC 2595 §4: STLS only when CAPA lists it, nothing after its +OK until the handshake, and
// CAPA asked again over TLS.
Status Pop3Session::StartTls(const Endpoint& endpoint) {
  Result<std::vector<std::string>> before = Capabilities();
  if (!before && before.kind() != ErrorKind::kRefused) return Fail(before.status());
  if (!before || std::find(before->begin(), before->end(), "STLS") == before->end()) {
    return Fail(Status(ErrorKind::kRefused, "POP3 server " + m_peer + " does not offer STLS"));
  }
  if (Result<Pop3Reply> accepted = Command("STLS", "STLS"); !accepted) return Fail(accepted.status());
  // Bytes that came before the handshake would be read as if they had come over TLS.
  if (m_parser.HasBufferedBytes()) return ProtocolError("data after the STLS answer, before TLS");
  if (Status upgraded = m_stream->UpgradeToTls(endpoint); !upgraded) {
    return Fail(Status(upgraded.kind(), "STLS was agreed, then " + upgraded.message()));
  }
  if (Result<std::vector<std::string>> after = Capabilities(); !after) return Fail(after.status());
  return Status();
}

Status Pop3Session::Login(std::string_view user, const Secret& password) {
  if (Status ready = LoginMayStart(IsConnected(), m_state != Pop3State::kConnected, user, password); !ready) {
    return ready;
  }
  if (Result<Pop3Reply> named = Command("the user name", "USER " + std::string(user)); !named) {
    return named.status();
  }
  std::string line = "PASS " + password.reveal();
  Result<Pop3Reply> accepted = Command("the login", line);
  std::fill(line.begin(), line.end(), '\0');
  if (!accepted) return accepted.status();
  m_state = Pop3State::kAuthenticated;
  return Status();
}

Result<Pop3Stat> Pop3Session::Stat() {
  if (Status ready = NeedTransaction("STAT"); !ready) return ready;
  Result<Pop3Reply> reply = Command("STAT", "STAT");
  if (!reply) return reply.status();
  return ParseStat(reply->text);
}

Result<Pop3Stat> Pop3Session::ParseStat(std::string_view text) {
  auto [count, rest] = SplitFirstSpace(text);
  auto messages = ParseDecimal<std::uint32_t>(count);
  auto octets = ParseDecimal<std::uint64_t>(SplitFirstSpace(rest).first);
  if (!messages || !octets) return ProtocolError("malformed STAT answer");
  return Pop3Stat{*messages, *octets};
}

Result<Pop3Listing> Pop3Session::ParseListing(std::string_view line) {
  auto [number, rest] = SplitFirstSpace(line);
  auto parsedNumber = ParseDecimal<std::uint32_t>(number);
  // Cutting at the next space drops extra fields: "1 120 more" is read as message 1 with size 120.
  auto parsedSize = ParseDecimal<std::uint64_t>(SplitFirstSpace(rest).first);
  if (!parsedNumber || !parsedSize) return ProtocolError("malformed LIST line");
  return Pop3Listing{*parsedNumber, *parsedSize};
}

Result<std::uint32_t> Pop3Session::UniqueIdNumber(std::string_view line) {
  // Everything after the first space counts as the id, so "7 a b" is refused: the inner space,
  // 0x20, lies below the allowed range.
  auto [number, uid] = SplitFirstSpace(line);
  auto parsedNumber = ParseDecimal<std::uint32_t>(number);
  // unique-id: 1 to 70 characters in the range 0x21 to 0x7E (RFC 1939 §7).
  bool validUid = !uid.empty() && uid.size() <= 70 &&
                  std::all_of(uid.begin(), uid.end(), [](char c) { return c >= 0x21 && c <= 0x7e; });
  if (!parsedNumber || !validUid) return ProtocolError("malformed UIDL line");
  return *parsedNumber;
}

Result<Pop3UniqueId> Pop3Session::ParseUniqueId(std::string_view line) {
  Result<std::uint32_t> number = UniqueIdNumber(line);
  if (!number) return number.status();
  // Keeps the bare id as well as the whole line: "7 a1b2" gives 7, "a1b2" and "7 a1b2".
  return Pop3UniqueId{number.value(), std::string(SplitFirstSpace(line).second), std::string(line)};
}

Pop3Session::LineSink Pop3Session::ListingLines(const ListingSink& onListing) {
  return [this, &onListing](std::string_view line) {
    Result<Pop3Listing> listing = ParseListing(line);
    if (!listing) return listing.status();
    return onListing(listing.value());
  };
}

Pop3Session::LineSink Pop3Session::UniqueIdLines(const UniqueIdSink& onLine) {
  return [this, &onLine](std::string_view line) {
    Result<std::uint32_t> number = UniqueIdNumber(line);
    if (!number) return number.status();
    return onLine(number.value(), line);
  };
}

Status Pop3Session::ListEach(const ListingSink& onListing) {
  if (Status ready = NeedTransaction("LIST"); !ready) return ready;
  return CommandLines("LIST", "LIST", kMaxListingBytes, ListingLines(onListing));
}

Result<std::vector<Pop3Listing>> Pop3Session::List() {
  std::vector<Pop3Listing> listings;
  Status listed = ListEach([&](const Pop3Listing& listing) {
    listings.push_back(listing);
    return Status();
  });
  // A failure part-way discards what was gathered: the caller gets the full list or an error.
  if (!listed) return listed;
  return listings;
}

Result<std::uint64_t> Pop3Session::ListOne(std::uint32_t number) {
  if (Status ready = NeedTransaction("LIST"); !ready) return ready;
  std::string line = "LIST " + std::to_string(number);
  // With a number, LIST answers on the status line itself, hence no multi-line flag; "3 1200"
  // yields 1200. The line doubles as the label in a refusal.
  Result<Pop3Reply> reply = Command(line, line);
  if (!reply) return reply.status();
  Result<Pop3Listing> listing = ParseListing(reply->text);
  if (!listing) return listing.status();
  return listing->size;
}

Status Pop3Session::UidlEach(const UniqueIdSink& onLine) {
  if (Status ready = NeedTransaction("UIDL"); !ready) return ready;
  return CommandLines("UIDL", "UIDL", kMaxListingBytes, UniqueIdLines(onLine));
}

Status Pop3Session::StatListAndUidl(const StatSink& onStat, const ListingSink& onListing, const UniqueIdSink& onLine) {
  if (Status ready = NeedTransaction("STAT"); !ready) return ready;
  if (!Pipelines()) {
    Result<Pop3Stat> stat = Stat();
    if (!stat) return stat.status();
    if (Status taken = onStat(*stat); !taken) return taken;
    if (Status listed = ListEach(onListing); !listed) return listed;
    return UidlEach(onLine);
  }
  if (Status sent = m_stream->Write("STAT\r\nLIST\r\nUIDL\r\n"); !sent) return Fail(sent);
  // After a refused command the answers still due are read all the same, their lines dropped.
  // Any other failure (the connection's, the server's or a sink's) ends it at once.
  std::optional<Status> refused;
  const auto take = [&](Result<Pop3Reply> reply) -> std::optional<Status> {
    if (reply) return std::nullopt;
    if (reply.kind() != ErrorKind::kRefused || !m_parser.BetweenReplies()) return reply.status();
    if (!refused) refused = reply.status();
    return std::nullopt;
  };
  m_parser.Expect(false, 0);
  Result<Pop3Reply> statReply = Answer("STAT", nullptr);
  if (statReply) {
    Result<Pop3Stat> stat = ParseStat(statReply->text);
    if (!stat) return stat.status();
    if (Status taken = onStat(*stat); !taken) return taken;
  } else if (auto lost = take(std::move(statReply))) {
    return *lost;
  }
  const LineSink dropLine = [](std::string_view) { return Status(); };
  const LineSink listingLines = ListingLines(onListing), uniqueIdLines = UniqueIdLines(onLine);
  for (const auto& [what, lines] : {std::pair{"LIST", &listingLines}, std::pair{"UIDL", &uniqueIdLines}}) {
    m_parser.ExpectLines(kMaxListingBytes);
    if (auto lost = take(Answer(what, refused ? &dropLine : lines))) return *lost;
  }
  return refused ? *refused : Status();
}

Result<std::vector<Pop3UniqueId>> Pop3Session::Uidl() {
  std::vector<Pop3UniqueId> ids;
  Status listed = UidlEach([&](std::uint32_t number, std::string_view line) {
    ids.push_back({number, std::string(SplitFirstSpace(line).second), std::string(line)});
    return Status();
  });
  if (!listed) return listed;
  return ids;
}

Result<Pop3UniqueId> Pop3Session::UidlOne(std::uint32_t number) {
  if (Status ready = NeedTransaction("UIDL"); !ready) return ready;
  std::string line = "UIDL " + std::to_string(number);
  Result<Pop3Reply> reply = Command(line, line);
  if (!reply) return reply.status();
  return ParseUniqueId(reply->text);
}

Result<std::string> Pop3Session::Top(std::uint32_t number, std::uint32_t bodyLines) {
  if (Status ready = NeedTransaction("TOP"); !ready) return ready;
  std::string line = "TOP " + std::to_string(number) + " " + std::to_string(bodyLines);
  // With no body lines the answer is just the header, so the smaller header limit applies;
  // otherwise the body could run to a full message.
  Result<Pop3Reply> reply = Command(line, line, true, bodyLines == 0 ? kMaxHeaderBytes : kMaxMessageBytes);
  if (!reply) return reply.status();
  return std::move(reply->body);
}

// Serves both as the command in a batch and as the label for its answer, so a refusal names the
// message concerned.
std::string TopLine(std::uint32_t number) { return "TOP " + std::to_string(number) + " 0"; }

// Results come back in the order of numbers. One refused message fails the whole call, and headers
// already fetched are discarded.
Result<std::vector<std::string>> Pop3Session::Headers(const std::vector<std::uint32_t>& numbers) {
  if (Status ready = NeedTransaction("TOP"); !ready) return ready;
  std::vector<std::string> headers;
  headers.reserve(numbers.size());
  // The size test comes first, so a single message never costs a CAPA round trip. If that CAPA
  // loses the connection, Pipelines returns false and Top below reports "not connected".
  if (numbers.size() < 2 || !Pipelines()) {
    for (const std::uint32_t number : numbers) {
      Result<std::string> header = Top(number, 0);
      if (!header) return header.status();
      headers.push_back(std::move(*header));
    }
    return headers;
  }
  // In batches, so that the commands always fit the socket's buffer however many there are.
  for (std::size_t first = 0; first < numbers.size(); first += kPipelinedCommands) {
    // 70 numbers go out as 32, 32 and 6.
    const std::size_t end = std::min(numbers.size(), first + kPipelinedCommands);
    std::string batch;
    for (std::size_t i = first; i < end; ++i) batch += TopLine(numbers[i]) + "\r\n";
    if (Status sent = m_stream->Write(batch); !sent) return Fail(sent);
    std::optional<Status> refused;
    for (std::size_t i = first; i < end; ++i) {
      // Each answer is a multi-line reply of its own, so the parser is set again, with a full
      // header budget, before every one.
      m_parser.Expect(true, kMaxHeaderBytes);
      Result<Pop3Reply> reply = Answer(TopLine(numbers[i]), nullptr);
      if (reply) {
        headers.push_back(std::move(reply->body));
      } else if (reply.kind() == ErrorKind::kRefused) {
        // Only the first refusal is kept. Leaving the loop here would leave unread answers on the
        // stream, to be mistaken for replies to later commands.
        if (!refused) refused = reply.status();  // the answers that follow are read all the same
      } else {
        // Not a refusal, so ReadReply has already dropped the session and no further answers can
        // be read.
        return reply.status();
      }
    }
    // Checked once the batch is fully read, so the session stays usable; later batches are not
    // sent.
    if (refused) return *refused;
  }
  return headers;
}

bool Pop3Session::Pipelines() {
  // An empty list still counts as asked, so a server that refuses CAPA is not asked again by the
  // next Headers call.
  if (!m_capabilities) {
    Result<std::vector<std::string>> names = Capabilities();
    // A server without CAPA lists nothing; one that failed to answer has lost the session.
    m_capabilities = names ? std::move(*names) : std::vector<std::string>();
  }
  return std::find(m_capabilities->begin(), m_capabilities->end(), "PIPELINING") != m_capabilities->end();
}

Result<std::string> Pop3Session::Retr(std::uint32_t number) {
  if (Status ready = NeedTransaction("RETR"); !ready) return ready;
  std::string line = "RETR " + std::to_string(number);
  Result<Pop3Reply> reply = Command(line, line, true, kMaxMessageBytes);
  if (!reply) return reply.status();
  return std::move(reply->body);
}

// Only marks the message: under POP3 the server removes it when QUIT is accepted, so a connection
// dropped before that leaves it in the mailbox.
Status Pop3Session::Dele(std::uint32_t number) {
  if (Status ready = NeedTransaction("DELE"); !ready) return ready;
  std::string line = "DELE " + std::to_string(number);
  Result<Pop3Reply> reply = Command(line, line);
  return reply ? Status() : reply.status();
}

// Sends the goodbye without waiting for its answer. Quit has to be the next call, since the next
// reply on the stream belongs to QUIT.
void Pop3Session::BeginQuit() {
  if (!m_stream || m_quitSent) return;
  // A QUIT that could not be sent has dropped the connection: Quit has nothing to wait for.
  if (Status sent = m_stream->Write("QUIT\r\n"); !sent) Fail(sent).Ignore();
  else m_quitSent = true;
}

Status Pop3Session::Quit() {
  // Nothing to say goodbye to, either because Connect never succeeded or because an earlier
  // failure dropped the stream; this counts as success.
  if (!m_stream) {
    m_state = Pop3State::kDisconnected;
    return Status();
  }
  m_stream->SetReadTimeout(std::min(m_readTimeoutMs, kGoodbyeWaitMs));
  // Needed only when BeginQuit sent the command, as Command sets the parser itself.
  if (m_quitSent) m_parser.Expect(false, 0);
  Result<Pop3Reply> reply = m_quitSent ? Answer("QUIT", nullptr) : Command("QUIT", "QUIT");
  // Runs whether QUIT was accepted, refused or unanswered; reply holds its own status, so the
  // result outlives the connection.
  Drop();
  return reply ? Status() : reply.status();
}

}  // namespace

// The caller owns the session, which starts disconnected and needs Connect first; destroying it
// closes the stream without sending QUIT.
std::unique_ptr<Pop3Client> NewPop3Session() { return std::make_unique<Pop3Session>(); }

}  // namespace bf::mail

#pragma once
// A POP3 client over one plain, STLS or implicit-TLS connection (RFC 1939, RFC 2595).
//
// States: Disconnected --Connect--> Connected (greeting +OK read; with STLS also the TLS
// handshake and CAPA asked again over it) --Login--> Authenticated
// (transaction state). Quit() and Disconnect() end Disconnected; a -ERR answer keeps the
// state; a transient or protocol failure closes the connection. Deletions with DELE take
// effect only when Quit() is answered (the server's update state).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/mail_endpoint.h"
#include "platform/mail/mail_status.h"

namespace bf::mail {

enum class Pop3State { kDisconnected, kConnected, kAuthenticated };

struct Pop3Stat {
  std::uint32_t count = 0;
  std::uint64_t size = 0;
};

struct Pop3Listing {
  std::uint32_t number = 0;
  std::uint64_t size = 0;
};

struct Pop3UniqueId {
  std::uint32_t number = 0;
  std::string uid;   // the unique id
  std::string line;  // the line as the server sent it: number, a space, the unique id
};

class Pop3Client {
 public:
  virtual ~Pop3Client() = default;

  // Opens the connection (TLS when asked) and reads the greeting. With startTls the server
  // must list STLS in its CAPA answer and accept it before any login; otherwise the connection
  // fails (kRefused) and is closed.
  virtual Status Connect(const Endpoint& endpoint) = 0;
  // USER then PASS. A CR, LF or NUL in either is refused locally (kLocal).
  virtual Status Login(std::string_view user, const Secret& password) = 0;
  // CAPA (RFC 2449): the capability names the server lists, upper-cased, without their
  // arguments; kRefused when the server knows no CAPA.
  virtual Result<std::vector<std::string>> Capabilities() = 0;
  virtual Pop3State State() const = 0;
  bool IsConnected() const { return State() != Pop3State::kDisconnected; }
  bool IsAuthenticated() const { return State() == Pop3State::kAuthenticated; }

  virtual Result<Pop3Stat> Stat() = 0;
  virtual Result<std::vector<Pop3Listing>> List() = 0;         // all messages
  // LIST with each line handed over as it is read instead of collected: for a whole mailbox.
  // A failure onListing returns ends the listing with it.
  using ListingSink = std::function<Status(const Pop3Listing& listing)>;
  virtual Status ListEach(const ListingSink& onListing) = 0;
  virtual Result<std::uint64_t> ListOne(std::uint32_t number) = 0;
  virtual Result<std::vector<Pop3UniqueId>> Uidl() = 0;        // all messages, one command
  virtual Result<Pop3UniqueId> UidlOne(std::uint32_t number) = 0;
  // UIDL with each line handed over as it is read instead of collected: for a whole mailbox.
  // number is the message number, line the line as sent; both checked as Uidl() checks them.
  // The view lives only for the call; a failure onLine returns ends the listing with it.
  using UniqueIdSink = std::function<Status(std::uint32_t number, std::string_view line)>;
  virtual Status UidlEach(const UniqueIdSink& onLine) = 0;
  // STAT, LIST and UIDL of the whole mailbox, answered in that order: the count and size first,
  // then each line as ListEach and UidlEach hand theirs over. A server that lists PIPELINING
  // (asked with CAPA) gets the three commands together, two round trips fewer, and makes its
  // unique-id listing while the client reads the sizes; another gets them one by one. A refused
  // command fails the whole (the answers still due are read, so the session stays usable).
  using StatSink = std::function<Status(const Pop3Stat& stat)>;
  virtual Status StatListAndUidl(const StatSink& onStat, const ListingSink& onListing, const UniqueIdSink& onLine) = 0;
  // TOP n 0: the header of message n (dot-unstuffed, CRLF line ends, ending with the empty line).
  virtual Result<std::string> Top(std::uint32_t number, std::uint32_t bodyLines = 0) = 0;
  // The headers of these messages, in their order. A server that lists PIPELINING (RFC 2449;
  // asked with CAPA when more than one header is wanted) gets the TOP commands together and
  // answers them in one round trip; another gets them one by one. A refused TOP fails the whole
  // (the other answers are still read, so the session stays usable).
  virtual Result<std::vector<std::string>> Headers(const std::vector<std::uint32_t>& numbers) = 0;
  // RETR n: the whole message, dot-unstuffed.
  virtual Result<std::string> Retr(std::uint32_t number) = 0;
  virtual Status Dele(std::uint32_t number) = 0;

  // QUIT (when connected), then closes. Always ends Disconnected.
  virtual Status Quit() = 0;
  // Sends QUIT now and leaves its answer to Quit, so that the caller can work while the server
  // says goodbye. Nothing else may be asked in between.
  virtual void BeginQuit() = 0;
  virtual void Disconnect() = 0;
};

}  // namespace bf::mail

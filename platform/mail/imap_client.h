#pragma once
// An IMAP4rev1 client over one plain, STARTTLS or implicit-TLS connection (RFC 3501).
//
// States: Disconnected --Connect--> Connected (greeting read; with STARTTLS also the TLS
// handshake and the capabilities asked again over it) --Login--> Authenticated
// --Select--> Selected. Logout() and Disconnect() go back to Disconnected from anywhere; a
// transient or protocol failure does too (the connection is closed, the session is over).
// A NO or BAD answer keeps the state (a failed SELECT leaves Authenticated).
// Commands are sent one at a time; every untagged reply is taken whether asked for or not.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/mail_endpoint.h"
#include "platform/mail/mail_status.h"

namespace bf::mail {

enum class ImapState { kDisconnected, kConnected, kAuthenticated, kSelected };

// System flags as IMAP spells them; keywords are kept as the server sends them.
inline constexpr std::string_view kFlagSeen = "\\Seen";
inline constexpr std::string_view kFlagAnswered = "\\Answered";
inline constexpr std::string_view kFlagFlagged = "\\Flagged";
inline constexpr std::string_view kFlagDeleted = "\\Deleted";
inline constexpr std::string_view kFlagDraft = "\\Draft";
inline constexpr std::string_view kFlagRecent = "\\Recent";

struct MessageFlags {
  std::vector<std::string> names;  // as sent: "\Seen", "$Label1", ...

  // Flag names compare without regard to ASCII case (RFC 3501 §2.3.2).
  bool Has(std::string_view flag) const;
  void Add(std::string_view flag);     // no duplicate
  void Remove(std::string_view flag);  // every spelling of it
  bool seen() const { return Has(kFlagSeen); }
  bool deleted() const { return Has(kFlagDeleted); }
};

struct MailboxStatus {
  std::uint32_t exists = 0;       // number of messages
  std::uint32_t recent = 0;
  std::uint32_t uidValidity = 0;  // 0 when the server sent none
  std::uint32_t uidNext = 0;      // 0 when the server sent none
  std::uint32_t firstUnseen = 0;  // [UNSEEN n], 0 when none
  // [HIGHESTMODSEQ n] of a server with CONDSTORE (RFC 7162); 0 when none was sent or the
  // mailbox keeps no mod-sequences ([NOMODSEQ]).
  std::uint64_t highestModSeq = 0;
  MessageFlags flags;             // FLAGS
  MessageFlags permanentFlags;    // [PERMANENTFLAGS ...]
  bool readOnly = false;          // [READ-ONLY]
};

// A message set as sent on the wire: digits, ':', ',' and '*' only, so it can never carry
// anything but numbers. byUid selects UID FETCH / UID STORE.
struct MessageSet {
  bool byUid = false;
  std::string text;

  static MessageSet All() { return {false, "1:*"}; }
  static MessageSet Number(std::uint32_t number) { return {false, std::to_string(number)}; }
  static MessageSet Numbers(std::uint32_t first, std::uint32_t last) {
    return {false, std::to_string(first) + ":" + std::to_string(last)};
  }
  static MessageSet Uid(std::uint32_t uid) { return {true, std::to_string(uid)}; }
  // Comma-joined, consecutive runs folded into ranges; an empty span gives an empty text,
  // which Fetch answers with an empty list without asking the server.
  static MessageSet Uids(std::span<const std::uint32_t> uids);
  static MessageSet Numbers(std::span<const std::uint32_t> numbers);
};

// What a FETCH asks for; combine with |.
enum FetchItem : unsigned {
  kFetchUid = 1,
  kFetchFlags = 2,
  kFetchSize = 4,      // RFC822.SIZE
  kFetchHeader = 8,    // BODY.PEEK[HEADER]: does not set \Seen
  kFetchMessage = 16,  // BODY.PEEK[]: the whole message, does not set \Seen
};

struct FetchedMessage {
  std::uint32_t sequence = 0;  // message number
  std::uint32_t uid = 0;       // 0 unless asked (UID FETCH always brings it)
  bool hasFlags = false;
  MessageFlags flags;
  bool hasSize = false;
  std::uint64_t size = 0;
  std::string header;   // raw header bytes, CRLF line ends as sent
  std::string message;  // raw message bytes
};

enum class StoreMode { kReplace, kAdd, kRemove };  // FLAGS, +FLAGS, -FLAGS

struct MailboxEntry {
  std::u16string name;       // decoded from modified UTF-7
  std::string wireName;      // as the server sent it
  char delimiter = 0;        // 0 for NIL
  std::vector<std::string> attributes;  // "\Noselect", "\HasChildren", ...
};

class ImapClient {
 public:
  virtual ~ImapClient() = default;

  // Opens the connection (TLS handshake and verification when asked) and reads the greeting.
  // A PREAUTH greeting enters Authenticated directly; BYE is kRefused. With startTls the
  // server must announce STARTTLS (in its greeting or when asked) and accept it, before any
  // login; otherwise, and after PREAUTH, the connection fails (kRefused) and is closed.
  virtual Status Connect(const Endpoint& endpoint) = 0;
  // LOGIN with both arguments quoted, or sent as literals when they need it. A CR, LF or NUL
  // in either is refused locally (kLocal) before anything is sent. A server that announced
  // LOGINDISABLED gets no LOGIN at all (kRefused, RFC 3501 §6.2.3). On a plain connection
  // whose server has announced no capabilities yet, CAPABILITY is asked first, so a server
  // that tells LOGINDISABLED only when asked never sees the password either.
  virtual Status Login(std::string_view user, const Secret& password) = 0;
  // Whether the capability (compared without regard to ASCII case) is in the list the server
  // last announced on this connection: in its greeting, a CAPABILITY answer or a response code.
  virtual bool HasCapability(std::string_view name) const = 0;
  virtual ImapState State() const = 0;
  bool IsConnected() const { return State() != ImapState::kDisconnected; }
  bool IsAuthenticated() const {
    return State() == ImapState::kAuthenticated || State() == ImapState::kSelected;
  }

  // SELECT of a mailbox named in Unicode; sent in modified UTF-7. On NO the state falls back
  // to Authenticated. A server that announces CONDSTORE is asked for it with the SELECT
  // (RFC 7162 §3.1.8), so that it tells the mailbox's HIGHESTMODSEQ.
  virtual Result<MailboxStatus> Select(std::u16string_view mailbox) = 0;
  // The status of the selected mailbox as the latest untagged data left it (EXISTS moves).
  virtual const MailboxStatus& Selected() const = 0;

  // SEARCH UNSEEN: message numbers in the server's order.
  virtual Result<std::vector<std::uint32_t>> SearchUnseen() = 0;
  // How many messages are neither \Seen nor \Deleted: one number from a server that announces
  // ESEARCH (SEARCH RETURN (COUNT), RFC 4731), else the numbers SEARCH names, counted.
  virtual Result<std::uint32_t> CountUnseenUndeleted() = 0;

  // FETCH / UID FETCH of the given items for a set of messages in ONE command, e.g.
  // Fetch(MessageSet::All(), kFetchUid | kFetchFlags | kFetchSize). Results are in the order
  // the server sent them; messages the set names but the server does not have are absent.
  virtual Result<std::vector<FetchedMessage>> Fetch(const MessageSet& set, unsigned items) = 0;
  // The same command with the answer handed over as it arrives, one FETCH response at a time,
  // instead of collected: for answers as long as a whole mailbox. A message whose data the
  // server splits over several responses comes once per response, each with its sequence
  // number and what that response held; data for messages the set does not name is left out
  // (with UID FETCH, a response without the UID counts when an earlier one for the same
  // message number carried an asked UID).
  // The message lives only for the call; a failure onMessage returns ends the command with it.
  using FetchSink = std::function<Status(const FetchedMessage&)>;
  virtual Status FetchEach(const MessageSet& set, unsigned items, const FetchSink& onMessage) = 0;

  // UID STORE of a flag set; returns the message's flags as the server reports them after the
  // change. \Recent is left out (only the server sets it), so a set read back can be stored
  // as it is. A UID the mailbox does not hold is kRefused.
  virtual Result<MessageFlags> StoreFlags(std::uint32_t uid, StoreMode mode,
                                          const MessageFlags& flags) = 0;

  // EXPUNGE: removes every message flagged \Deleted from the selected mailbox.
  virtual Status Expunge() = 0;

  // LIST reference pattern; LIST "" "*" gives every folder.
  virtual Result<std::vector<MailboxEntry>> List(std::u16string_view reference,
                                                 std::u16string_view pattern) = 0;

  // Sends LOGOUT (when connected), waits briefly for the answer, closes. Always ends
  // Disconnected; the status tells whether the server answered properly.
  virtual Status Logout() = 0;
  // Sends LOGOUT now and leaves its answer to Logout, so that the caller can work while the
  // server says goodbye. Nothing else may be asked in between.
  virtual void BeginLogout() = 0;
  // Closes the connection without a word to the server.
  virtual void Disconnect() = 0;
};

}  // namespace bf::mail

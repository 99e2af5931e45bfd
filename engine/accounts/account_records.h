#pragma once
// Account records: one key ServerList\<account> per watched mailbox, named by the account name.
// An account exists for the engine while its key holds an Address value; reads of any of its
// values create the key (the store's rule), so an empty key may be listed without being an
// account. Most commands name an account by its Identifier number instead of its key name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::accounts {

inline constexpr std::u16string_view kServerList = u"ServerList";
inline constexpr std::u16string_view kProtocolImap = u"IMAP4";
inline constexpr std::u16string_view kProtocolPop3 = u"POP3";

// The settings of one account as the mail operations need them.
struct TServerParams {
  std::u16string Address;
  std::u16string Protocol;  // "IMAP4" or "POP3"; anything else makes every mail operation do nothing
  std::u16string UserId;
  std::u16string Password;
  std::u16string OutputPath;    // carried for the caller
  std::u16string OutputPrefix;  // carried for the caller
  std::u16string MailboxName;   // IMAP4 mailbox to select
  std::u16string DeletePermanently;  // carried for the caller
  std::u16string ShowTotalCount;     // always "true" when read
  std::u16string ShowUnreadCount;    // always "true" when read
  std::int32_t Port = 0;             // the connection uses its low 16 bits
  std::int32_t RetrieveCount = 0;    // newest messages whose headers are recorded
  std::int32_t UseSSL = 0;           // 1 = TLS from the first byte, 2 = STARTTLS; else plain
  std::u16string PlaySound;
  std::u16string MailClient;
  std::u16string AutomaticRead;

  std::uint16_t PortNumber() const { return static_cast<std::uint16_t>(Port & 0xFFFF); }
  bool UsesImplicitTls() const { return UseSSL == 1; }
  // The plain connection upgraded (IMAP4 STARTTLS, POP3 STLS) before the login.
  bool UsesStartTls() const { return UseSSL == 2; }
  // Either way the connection needs TLS.
  bool UsesTls() const { return UsesImplicitTls() || UsesStartTls(); }
};

// Every field read from the store when the account has an Address; else empty texts and zeros.
TServerParams ReadAccount(std::u16string_view name);
// The key holds an Address value (creates nothing).
bool AccountExists(std::u16string_view name);
// The name is one of the ServerList subkey names, compared exactly.
bool AccountListed(std::u16string_view name);
// The last listed account (a key holding an Address) whose Identifier reads as the number in
// text; empty when none does. An account without Identifier reads as 0.
std::u16string AccountByIdentifier(std::u16string_view text);
// The highest Identifier of the accounts (keys holding an Address) plus 1; 0 when there is none.
std::int32_t NextIdentifier();

}  // namespace ostrel::accounts

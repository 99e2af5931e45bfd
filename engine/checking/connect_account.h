#pragma once
// The connection step shared by every mail operation: connect, log in and (IMAP4) select.
//
// The stage tells how far it came: 0 no connection (or a protocol other than IMAP4/POP3),
// 2 connected but not logged in, 4 logged in but the IMAP4 mailbox not selected, 7 mailbox
// selected (POP3 ends at 4). A failed attempt leaves its client disconnected.
#include <cstdint>

#include "engine/accounts/account_records.h"
#include "engine/run/run.h"
#include "platform/mail/imap_client.h"
#include "platform/mail/mail_endpoint.h"
#include "platform/mail/mail_status.h"
#include "platform/mail/pop3_client.h"

namespace ostrel::checking {

inline constexpr int kStageNotConnected = 0;
inline constexpr int kStageConnected = 2;
inline constexpr int kStageLoggedIn = 4;
inline constexpr int kStageSelected = 7;

class ConnectionAhead;

// Sets run.connected when the protocol's client is connected afterwards. A connection opened
// ahead for the account is taken when it goes where params point.
int ConnectAccount(run::Run& run, const accounts::TServerParams& params, ConnectionAhead* ahead = nullptr);

// Where the account's server is: its address, the low 16 bits of its port, TLS from the first
// byte when UseSSL is 1, STARTTLS when it is 2, the standard timeouts, and the end of the run's
// time with servers.
bf::mail::Endpoint EndpointOf(run::Run& run, const accounts::TServerParams& params);

// Every command that talks to a server has this many seconds for all of it, from its first
// connect: Settings\MailTimeOut (default 120) for checks and the other short exchanges,
// Settings\DownloadTimeOut (default 600) for the commands that fetch whole messages. A missing
// or non-positive setting gives the default. When the time is up every wait ends at once and
// the command records the failure of the step it was in.
inline constexpr std::int32_t kDefaultMailTimeOutSeconds = 120;
inline constexpr std::int32_t kDefaultDownloadTimeOutSeconds = 600;

// When the command's time with servers has run out, says so on standard error: the recorded
// error is that of the step the time ran out in ("Account settings are not valid." for a
// greeting that never came), which alone sends the user to the account's settings.
void ReportIfOutOfTime(const run::Run& run);

// Log the connected client in with the account's user and password (an IMAP4 server that
// greeted with PREAUTH needs none); false when that failed.
// A failure is told on standard error with the server's reason; a server that allows no login
// without encryption, or offers STARTTLS / STLS to an account that uses no TLS, is told apart.
bool LoginImap(bf::mail::ImapClient& imap, const accounts::TServerParams& params);
bool LoginPop3(bf::mail::Pop3Client& pop3, const accounts::TServerParams& params);

// Whether a connect succeeded. The stored error of a failed connection is the plain "not valid"
// text callers know, so its reason goes to standard error for the person who has to mend it:
// the certificate's verdict (expired, unknown issuer, wrong host name), a STARTTLS or STLS that
// was missing, refused or cheated around, a server out of reach, a fault on this side (the TLS
// part missing or broken, trusted roots that cannot be loaded).
bool ConnectSucceeded(const bf::mail::Status& connect);

}  // namespace ostrel::checking

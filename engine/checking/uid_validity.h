#pragma once
// Which mailbox the stored lists belong to. An IMAP4 UID names a message only together with the
// mailbox's UIDVALIDITY (RFC 3501 §2.3.1.1): a server that rebuilds a mailbox under the same
// name hands the same UIDs to other messages and says so by a new UIDVALIDITY. The number the
// lists were made under is kept beside them, in the account's string value UidValidity
// (decimal; empty or missing when it is not known: POP3, lists from before it was kept, or a
// server that sent none). Lists made under another number are another mailbox's: a scan counts
// every message new and fetches every header again, and a message command acts on nothing.
#include <string>
#include <string_view>

#include "engine/run/run.h"
#include "platform/base/status.h"
#include "platform/mail/imap_client.h"

namespace ostrel::checking {

inline constexpr std::u16string_view kUidValidityValue = u"UidValidity";

// The selected mailbox's UIDVALIDITY as stored: decimal, empty when the server sent none.
std::u16string UidValidityText(const bf::mail::MailboxStatus& selected);
// Whether lists stored under recorded may be taken for the mailbox now selected. Lists whose
// number is not known are taken, as before the number was kept.
bool ListsAreOfMailbox(std::u16string_view recorded, std::u16string_view selected);

// For a message command about to act on a recorded UID over IMAP4: a failure that says why when
// the selected mailbox is not the one the account's lists were made from.
bf::Status CheckRecordedMailbox(run::Run& run, std::u16string_view account);

}  // namespace ostrel::checking

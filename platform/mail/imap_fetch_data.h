#pragma once
// The data items of one FETCH response (RFC 3501 §7.4.2) as a FetchedMessage, read two ways:
// from the response the general parser built, or straight from the bytes of a response line in
// the plain form servers use for a mailbox listing,
//
//   * 12 FETCH (UID 4711 FLAGS (\Seen $Label1) RFC822.SIZE 2048)
//
// The general reader is the reference. The line reader takes only lines whose meaning it can
// tell without doubt and declines everything else (other items, literals, quoted strings, NIL,
// lower-case item names, extra spaces, malformed numbers), which the general parser then reads
// or rejects; what it does take, it reads exactly as the general reader does.
#include <cstdint>
#include <string_view>

#include "platform/mail/imap_client.h"
#include "platform/mail/imap_response.h"

namespace bf::mail {

// Back to a message without data for this message number, keeping the storage it has, so one
// object serves a whole answer.
void ClearFetched(FetchedMessage& message, std::uint32_t sequence);

// Fills message from the attribute list of a FETCH response; false on a mistyped item. What the
// list does not hold keeps the value message came with; items not asked for are skipped.
bool ReadFetchItems(const ImapValue& list, FetchedMessage& message);

// One whole response line, CRLF included. True when it is a FETCH response in the plain form:
// message is then cleared and filled as ClearFetched and ReadFetchItems would leave it. False
// leaves message in no particular state.
bool ReadPlainFetchLine(std::string_view line, FetchedMessage& message);

}  // namespace bf::mail

#pragma once
// Limits the clients apply to what servers send, and the number parsing they share.
#include <cstddef>

#include "platform/text/leading_integer.h"

namespace bf::mail {

// A header block beyond this is hostile; refused before anything is allocated.
inline constexpr std::size_t kMaxHeaderBytes = 1 << 20;
// Whole messages: above what mail servers accept for delivery (commonly 25-50 MB).
inline constexpr std::size_t kMaxMessageBytes = 64u << 20;
// Listings (UIDL, LIST, SEARCH) of even a very large mailbox stay far below this.
inline constexpr std::size_t kMaxListingBytes = 16u << 20;
// All one IMAP command may receive, its answer and any untagged data around it: a whole
// message and a listing of a very large mailbox together stay below. A server that sends
// more (endless unasked FETCH data, say) ends the command with a protocol error.
inline constexpr std::size_t kMaxCommandBytes = kMaxMessageBytes + kMaxListingBytes;
// Folders one LIST keeps; further ones are read and dropped. Far above any real account, far
// below what a hostile server could make us store.
inline constexpr std::size_t kMaxListedFolders = 10000;
// Parts of one multipart message that are read. GMime spends a few kilobytes on each part it
// builds (some 350 MB for 100,000 tiny ones), so a message of this many parts costs tens of
// megabytes at most; the parts after them are not read. No honest message comes near it.
inline constexpr std::size_t kMaxMessageParts = 10000;
// LOGOUT and QUIT are polite; a server that takes longer is not waited for.
inline constexpr int kGoodbyeWaitMs = 5000;

// Every number of a reply is decimal digits only, every one of them used, no sign, no overflow.
using text::ParseDecimal;

}  // namespace bf::mail

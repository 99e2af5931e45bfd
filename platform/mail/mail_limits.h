#pragma once
// Limits the clients apply to what servers send, and the number parsing they share.
#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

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
// LOGOUT and QUIT are polite; a server that takes longer is not waited for.
inline constexpr int kGoodbyeWaitMs = 5000;

// Decimal digits only, every one of them used, no sign, no overflow.
template <class Number>
std::optional<Number> ParseDecimal(std::string_view text) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  Number value{};
  const char* end = text.data() + text.size();
  auto [next, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || next != end) return std::nullopt;
  return value;
}

}  // namespace bf::mail

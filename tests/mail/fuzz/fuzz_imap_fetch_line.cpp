// libFuzzer target: the FETCH line reader is a shortcut past the general parser, so any line
// it takes must read exactly as the general parser and the item reader read it; a difference
// aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/mail/imap_fetch_data.h"
#include "platform/mail/imap_response_parser.h"

namespace {

bool SameMessage(const bf::mail::FetchedMessage& a, const bf::mail::FetchedMessage& b) {
  return a.sequence == b.sequence && a.uid == b.uid && a.hasFlags == b.hasFlags && a.flags.names == b.flags.names &&
         a.hasSize == b.hasSize && a.size == b.size && a.header == b.header && a.message == b.message;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  bf::mail::FetchedMessage plain;
  if (!bf::mail::ReadPlainFetchLine(line, plain)) return 0;

  bf::mail::ImapResponseParser parser;
  if (parser.feed(line) != bf::mail::ImapResponseParser::Feed::kResponse || parser.HasBufferedBytes()) std::abort();
  const bf::mail::ImapResponse response = parser.TakeResponse();
  if (response.keyword != "FETCH" || !response.hasNumber || response.arguments.size() != 1) std::abort();
  bf::mail::FetchedMessage general;
  bf::mail::ClearFetched(general, response.number);
  if (!bf::mail::ReadFetchItems(response.arguments[0], general) || !SameMessage(plain, general)) std::abort();
  return 0;
}

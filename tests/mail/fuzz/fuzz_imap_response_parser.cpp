// libFuzzer target: any byte stream, fed in two slices, must end in a response, a wait or an
// error, never a crash or an unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/mail/imap_response_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view wire(reinterpret_cast<const char*>(data), size);
  std::size_t cut = size > 0 ? data[0] % (size + 1) : 0;
  bf::mail::ImapResponseParser parser;
  for (std::string_view slice : {wire.substr(0, cut), wire.substr(cut)}) {
    auto result = parser.feed(slice);
    while (result == bf::mail::ImapResponseParser::Feed::kResponse) {
      parser.TakeResponse();
      result = parser.feed({});
    }
  }
  return 0;
}

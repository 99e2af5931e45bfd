// libFuzzer target: any byte stream, read as the replies to a series of commands, must end in
// replies, a wait or an error, never a crash, a body beyond its budget or an unbounded
// allocation. The first byte chooses the commands' kinds (single or multi-line) and the cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/mail/pop3_reply_parser.h"

namespace {
constexpr std::size_t kBodyBudget = 4096;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned kinds = data[0];
  std::string_view wire(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t cut = wire.empty() ? 0 : kinds % (wire.size() + 1);
  bf::mail::Pop3ReplyParser parser;
  unsigned command = 0;
  parser.Expect((kinds >> (command % 8)) & 1, kBodyBudget);
  for (std::string_view slice : {wire.substr(0, cut), wire.substr(cut)}) {
    auto result = parser.feed(slice);
    while (result == bf::mail::Pop3ReplyParser::Feed::kReply) {
      const bf::mail::Pop3Reply reply = parser.TakeReply();
      if (reply.body.size() > kBodyBudget) std::abort();
      ++command;
      parser.Expect((kinds >> (command % 8)) & 1, kBodyBudget);
      result = parser.feed({});
    }
    if (result == bf::mail::Pop3ReplyParser::Feed::kError) break;
  }
  return 0;
}

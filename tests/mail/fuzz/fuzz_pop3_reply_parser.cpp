// libFuzzer target: any byte stream, read as the replies to a series of commands, must end in
// replies, a wait or an error, never a crash, a body beyond its budget or an unbounded
// allocation. The first byte chooses the commands' kinds (single or multi-line) and the cut.
// Read again as multi-line answers, collected and line by line, both ways must give the same
// replies and lines and end the same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/pop3_reply_parser.h"

namespace {
constexpr std::size_t kBodyBudget = 4096;

using Feed = bf::mail::Pop3ReplyParser::Feed;

// What one reading made of the stream: per whole reply its lines, status and text, then how it
// ended (lines of a reply cut short by an error do not count: collected, they never show).
std::vector<std::string> Reading(std::string_view wire, std::size_t cut, bool lineByLine) {
  std::vector<std::string> seen, lines;
  bf::mail::Pop3ReplyParser parser;
  const auto expect = [&] { lineByLine ? parser.ExpectLines(kBodyBudget) : parser.Expect(true, kBodyBudget); };
  expect();
  Feed result = Feed::kNeedMore;
  for (std::string_view slice : {wire.substr(0, cut), wire.substr(cut)}) {
    for (result = parser.feed(slice); result == Feed::kReply || result == Feed::kLine; result = parser.feed({})) {
      if (result == Feed::kLine) {
        lines.emplace_back(parser.Line());
        continue;
      }
      seen.insert(seen.end(), lines.begin(), lines.end());
      lines.clear();
      const bf::mail::Pop3Reply reply = parser.TakeReply();
      // Collected, the body's lines are cut as the line-by-line reading cuts them.
      for (std::string_view body = reply.body; !body.empty();) {
        const std::size_t end = body.find('\n');
        std::string_view line = body.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        seen.emplace_back(line);
        body.remove_prefix(end + 1);
      }
      seen.push_back(std::string(reply.ok ? "+" : "-") + reply.text);
      expect();
    }
    if (result == Feed::kError) break;
  }
  seen.push_back(result == Feed::kError ? "error" : "waiting");
  return seen;
}

}  // namespace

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
  if (Reading(wire, cut, false) != Reading(wire, cut, true)) std::abort();
  return 0;
}

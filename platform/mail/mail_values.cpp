// Value types of the mail interface, shared by the engine and the mail part.
#include <algorithm>

#include "platform/mail/imap_client.h"
#include "platform/mail/mime_message.h"
#include "platform/text/utf.h"

namespace bf::mail {
namespace {

// Sorting and dropping duplicates first means a run is simply a step of one between neighbours: 5,
// 3, 4, 9, 4 becomes 3, 4, 5, 9 and is written "3:5,9". A number on its own gets no colon, and an
// empty input gives an empty text.
std::string FoldedSet(std::span<const std::uint32_t> values) {
  std::vector<std::uint32_t> sorted(values.begin(), values.end());
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::string text;
  for (std::size_t i = 0; i < sorted.size();) {
    std::size_t last = i;
    while (last + 1 < sorted.size() && sorted[last + 1] == sorted[last] + 1) ++last;
    if (!text.empty()) text += ',';
    text += std::to_string(sorted[i]);
    if (last > i) text += ':' + std::to_string(sorted[last]);
    i = last + 1;
  }
  return text;
}

}  // namespace

bool MessageFlags::Has(std::string_view flag) const {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return text::EqualsIgnoringAsciiCase(name, flag); });
}

// The spelling that came first stays: adding "\seen" to a list that holds "\Seen" changes nothing.
void MessageFlags::Add(std::string_view flag) {
  if (!Has(flag)) names.emplace_back(flag);
}

void MessageFlags::Remove(std::string_view flag) {
  std::erase_if(names, [&](const std::string& name) { return text::EqualsIgnoringAsciiCase(name, flag); });
}

// The leading true marks the values as UIDs; Numbers passes false for the same folded text.
MessageSet MessageSet::Uids(std::span<const std::uint32_t> uids) { return {true, FoldedSet(uids)}; }

MessageSet MessageSet::Numbers(std::span<const std::uint32_t> numbers) {
  return {false, FoldedSet(numbers)};
}

std::vector<std::u16string> TextLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF so that the pair ends one line, not two: "a\r\n\r\nb" gives
    // "a", "" and "b".
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  // Only text after the last line end is left here, so "a\n" gives one line and "\n" gives one
  // empty line.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}


}  // namespace bf::mail

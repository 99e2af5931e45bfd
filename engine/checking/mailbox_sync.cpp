#include "engine/checking/mailbox_sync.h"

#include <array>
#include <charconv>

namespace ostrel::checking {

namespace {

constexpr std::string_view kVersion = "1";
constexpr std::size_t kFields = 8;

template <class Number>
void AppendNumber(std::string& text, Number number) {
  char digits[24];
  const auto written = std::to_chars(std::begin(digits), std::end(digits), number);
  text += ' ';
  text.append(digits, written.ptr);
}

template <class Number>
bool ReadNumber(std::string_view field, Number& number) {
  if (field.empty() || (field.size() > 1 && field[0] == '0')) return false;
  const auto read = std::from_chars(field.data(), field.data() + field.size(), number);
  return read.ec == std::errc() && read.ptr == field.data() + field.size();
}

}  // namespace

std::u16string MailboxSyncText(const MailboxSync& sync) {
  std::string text(kVersion);
  AppendNumber(text, sync.uidNext);
  AppendNumber(text, sync.highestModSeq);
  AppendNumber(text, sync.messages);
  AppendNumber(text, sync.unread);
  AppendNumber(text, sync.size);
  AppendNumber(text, sync.retrieveCount);
  AppendNumber(text, sync.listsFingerprint);
  return std::u16string(text.begin(), text.end());
}

std::optional<MailboxSync> ParseMailboxSync(std::u16string_view text) {
  std::string ascii;
  for (const char16_t unit : text) {
    if (unit > 0x7F) return std::nullopt;
    ascii += static_cast<char>(unit);
  }
  std::array<std::string_view, kFields> fields;
  std::string_view rest = ascii;
  for (std::size_t i = 0; i < kFields; ++i) {
    const std::size_t space = rest.find(' ');
    if ((space == std::string_view::npos) != (i + 1 == kFields)) return std::nullopt;
    fields[i] = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  }
  MailboxSync sync;
  if (fields[0] != kVersion) return std::nullopt;
  const bool read = ReadNumber(fields[1], sync.uidNext) && ReadNumber(fields[2], sync.highestModSeq) &&
                    ReadNumber(fields[3], sync.messages) && ReadNumber(fields[4], sync.unread) &&
                    ReadNumber(fields[5], sync.size) && ReadNumber(fields[6], sync.retrieveCount) &&
                    ReadNumber(fields[7], sync.listsFingerprint);
  if (!read) return std::nullopt;
  return sync;
}

std::uint64_t ListsFingerprint(std::span<const std::u16string_view> texts) {
  constexpr std::uint64_t kOffset = 14695981039346656037ull, kPrime = 1099511628211ull;
  std::uint64_t hash = kOffset;
  const auto mix = [&](std::uint64_t unit) { hash = (hash ^ unit) * kPrime; };
  for (const std::u16string_view text : texts) {
    for (const char16_t unit : text) mix(unit);
    mix(0x10000 + text.size());
  }
  return hash;
}

}  // namespace ostrel::checking

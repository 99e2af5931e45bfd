/*
 * Turns raw header values into clean text and a single Priority, trying the priority fields in a
 * fixed order and passing over values it can't read.
 */
#include "platform/mail/header_fields.h"

#include <algorithm>

#include "platform/text/utf.h"

namespace bf::mail {
namespace {

// Only the first character after trimming decides, so "1 (Highest)" gives 1. The cast relies on
// Priority's values matching the digits 1 to 5.
std::optional<Priority> PriorityFromXPriority(std::string_view value) {
  const std::string trimmed = text::Trim(value);
  if (trimmed.empty() || trimmed.front() < '1' || trimmed.front() > '5') return std::nullopt;
  return static_cast<Priority>(trimmed.front() - '0');
}

std::optional<Priority> PriorityFromWord(std::string_view value) {
  const std::string word = text::AsciiLower(text::Trim(value));
  if (word == "highest") return Priority::kHighest;
  if (word == "high" || word == "urgent") return Priority::kHigh;
  if (word == "normal") return Priority::kNormal;
  if (word == "low" || word == "non-urgent") return Priority::kLow;
  if (word == "lowest") return Priority::kLowest;
  return std::nullopt;
}

}  // namespace

std::string UnfoldedValue(std::string_view value) { return text::Trim(text::WithoutLineBreaks(value)); }

bool IsBlankHeader(std::string_view bytes) {
  // Without the unsigned cast, bytes from 0x80 up would be negative where char is signed and count
  // as blank. An empty block is blank too.
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

Priority PriorityOf(std::optional<std::string_view> xPriority, std::optional<std::string_view> importance,
                    std::optional<std::string_view> msMailPriority) {
  // An unreadable value falls through: X-Priority "high" with Importance "low" gives kLow.
  if (xPriority)
    if (const auto priority = PriorityFromXPriority(*xPriority)) return *priority;
  for (const auto& word : {importance, msMailPriority})
    if (word)
      if (const auto priority = PriorityFromWord(*word)) return *priority;
  return Priority::kNormal;
}

}  // namespace bf::mail

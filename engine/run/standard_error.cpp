#include "engine/run/standard_error.h"

#include <cstdio>

namespace ostrel::run {

namespace {

// A reason longer than a few lines on a terminal is a runaway text, not an explanation.
constexpr std::size_t kMaxShownText = 512;

}  // namespace

void TellOnStandardError(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

std::string ShownText(std::string_view text) {
  std::string shown;
  for (const char c : text.substr(0, kMaxShownText))
    shown.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c);
  if (text.size() > kMaxShownText) shown += "...";
  return shown;
}

std::string ReasonSentence(std::string_view opening, std::string_view reason) {
  std::string sentence = std::string(opening) + ShownText(reason);
  if (sentence.empty() || sentence.back() != '.') sentence += '.';
  return sentence;
}

}  // namespace ostrel::run

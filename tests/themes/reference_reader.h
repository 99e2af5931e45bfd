#pragma once
// The theme reader written the slow, literal way: every step cuts the remaining text and every
// tag is looked up with a fresh search. The engine's indexed reader must give the same bytes.
#include <string>
#include <string_view>

#include "engine/themes/theme_text.h"

namespace ostrel::themes::reference {

inline std::string ReadThemeVariables(std::string text) {
  std::string reply;
  for (;;) {
    const std::size_t open = text.find('<');
    if (open == std::string::npos) break;
    if (open + 1 < text.size() && text[open + 1] == '/') {
      const std::size_t close = text.find('>', open);
      if (close == std::string::npos) break;
      text = text.substr(close + 1);
    } else {
      const std::size_t close = text.find('>');
      if (close == std::string::npos) {
        text = text.substr(open + 1);
      } else {
        if (close > open + 1) {
          const std::string tag = text.substr(open + 1, close - open - 1);
          const std::string value = ReadTag(tag, text);
          if (value.find('<') == std::string::npos) reply += tag + "\t" + value + "\t";
        }
        text = text.substr(close + 1);
      }
    }
    const std::size_t close = text.find('>'), next = text.find('<');
    if (close != std::string::npos && next != std::string::npos && close < next) text = text.substr(close + 1);
  }
  return reply;
}

inline std::string ReadThemeSounds(const std::string& text) {
  std::string reply;
  for (const std::string& name : ListTagNames("sound_", text)) {
    const std::string value = ReadTag(name, text);
    if (!value.empty()) reply += name + "\t" + value + "\t";
  }
  return reply;
}

}  // namespace ostrel::themes::reference

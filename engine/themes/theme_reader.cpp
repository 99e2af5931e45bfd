#include "engine/themes/theme_reader.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>

#include "engine/themes/tag_index.h"
#include "engine/themes/theme_text.h"
#include "platform/text/codepage.h"
#include "platform/text/leading_integer.h"

namespace ostrel::themes {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// First position of one character at or after a point, remembered: the scan asks for it again
// and again from points that only move forward, and rescanning made runs of "<" or ">" quadratic.
class NextOf {
 public:
  NextOf(std::string_view text, char character) : m_text(text), m_character(character) {}
  std::size_t From(std::size_t from) {
    if (!m_valid || from < m_from || (m_found != npos && from > m_found)) {
      m_from = from;
      m_found = m_text.find(m_character, from);
      m_valid = true;
    }
    return m_found;
  }

 private:
  std::string_view m_text;
  char m_character;
  bool m_valid = false;
  std::size_t m_from = 0;
  std::size_t m_found = npos;
};

// ReadTag over text.substr(from) without copying, as a range of text.
class TagReader {
 public:
  explicit TagReader(std::string_view text) : m_text(text), m_index(text) {}

  struct Content {
    std::size_t begin = 0;
    std::size_t end = 0;
  };

  Content Read(std::string_view tag, std::size_t from) {
    if (!tag.empty() && tag[0] == '<') return ReadPlain(std::string(tag), from);
    if (tag.find('>') != npos) return ReadPlain("<" + std::string(tag) + ">", from);
    const std::size_t at = m_index.FindTag(tag, from);
    if (at == npos) return {};
    const std::size_t close = m_index.FindTag("/" + std::string(tag), at);
    return Cut(at, tag.size() + 2, close);
  }

  bool HoldsTwoOpenings(Content content) const { return m_index.CountOpenings(content.begin, content.end) >= 2; }
  std::string Escaped(Content content) const {
    return XmlEscape(m_text.substr(content.begin, content.end - content.begin));
  }

 private:
  Content Cut(std::size_t at, std::size_t openingSize, std::size_t close) const {
    if (close == npos) return {at, m_text.size()};
    if (close < at + openingSize) return {};
    return {at + openingSize, close};
  }

  // Tags the index cannot answer: one that begins with "<" (searched as given, its closing tag
  // without a ">" of its own) or holds a ">". Such tags ("<<name>") do not occur in themes;
  // plain searches serve them, each closing tag's last answer remembered so that repeats do not
  // rescan the file.
  Content ReadPlain(const std::string& opening, std::size_t from) {
    const std::size_t at = m_text.find(opening, from);
    if (at == npos) return {};
    const std::string closing = opening.substr(0, 1) + "/" + opening.substr(1);
    auto [entry, added] = m_closings.try_emplace(closing, Search{at, npos});
    Search& search = entry->second;
    if (added || at < search.from || (search.found != npos && search.found < at)) {
      search.from = at;
      search.found = m_text.find(closing, at);
    }
    return Cut(at, opening.size(), search.found);
  }

  struct Search {
    std::size_t from;
    std::size_t found;
  };

  std::string_view m_text;
  TagIndex m_index;
  std::unordered_map<std::string, Search> m_closings;
};

void AppendPair(std::string& reply, std::string_view key, std::string_view value) {
  if (reply.size() + key.size() + value.size() + 2 > kMaxReplyBytes) return;
  reply.append(key);
  reply += '\t';
  reply.append(value);
  reply += '\t';
}

}  // namespace

std::string ReadThemeVariablesFromText(std::string_view text) {
  TagReader reader(text);
  NextOf nextOpen(text, '<');
  NextOf nextClose(text, '>');
  std::string reply;
  std::size_t rest = 0;
  for (;;) {
    const std::size_t open = nextOpen.From(rest);
    if (open == npos) break;
    if (open + 1 < text.size() && text[open + 1] == '/') {
      // A closing tag: continue after its ">". Without one nothing later can be an element.
      const std::size_t close = nextClose.From(open + 1);
      if (close == npos) break;
      rest = close + 1;
    } else {
      const std::size_t close = nextClose.From(rest);
      if (close == npos) {
        rest = open + 1;
      } else {
        // A ">" before the "<" leaves no tag text; the scan moves past it.
        if (close > open + 1) {
          const std::string_view tag = text.substr(open + 1, close - open - 1);
          const TagReader::Content content = reader.Read(tag, rest);
          // Two "<" in the content mean child elements (or the declaration): not a variable.
          if (!reader.HoldsTwoOpenings(content)) AppendPair(reply, tag, reader.Escaped(content));
        }
        rest = close + 1;
      }
    }
    // A ">" inside a value, before the next "<", is skipped.
    const std::size_t close = nextClose.From(rest);
    const std::size_t nextTag = nextOpen.From(rest);
    if (close != npos && nextTag != npos && close < nextTag) rest = close + 1;
  }
  return reply;
}

std::string ReadThemeVariables(std::string_view nameOrPath, bool isPath) {
  return ReadThemeVariablesFromText(LoadThemeText(nameOrPath, isPath));
}

std::string ReadThemeSoundsFromText(std::string_view text) {
  const std::vector<std::string> names = ListTagNames("sound_", text);
  if (names.empty()) return {};
  TagReader reader(text);
  // Every name is read from the start of the text, so a repeated key gives the same value.
  std::unordered_map<std::string, std::string> values;
  std::string reply;
  for (const std::string& name : names) {
    auto [entry, added] = values.try_emplace(name);
    if (added) entry->second = reader.Escaped(reader.Read(name, 0));
    if (!entry->second.empty()) AppendPair(reply, name, entry->second);
  }
  return reply;
}

std::string AccountsField(std::string_view accounts) {
  constexpr std::uint64_t kMostAccounts = 14;
  const auto count = bf::text::ParseDecimal<std::uint64_t>(accounts);
  return count && *count <= kMostAccounts ? std::string(accounts) : "999";
}

std::string ReadThemeInfoFromText(std::string_view text) {
  std::string reply;
  for (const std::string_view field : {"name", "creator", "description", "thumbnail"}) {
    reply += ReadTag(field, text);
    reply += '\t';
  }
  reply += AccountsField(ReadTag("accounts", text));
  return reply;
}

std::string ListInstalledThemes() {
  std::string reply;
  std::error_code error;
  std::filesystem::directory_iterator folder(InstalledThemesFolder(), error);
  if (error) return {};
  for (const auto end = std::filesystem::directory_iterator(); folder != end; folder.increment(error)) {
    if (error) break;
    std::error_code kindError;
    if (!folder->is_directory(kindError)) continue;
    const std::string name = folder->path().filename().string();
    if (!reply.empty()) reply += '\t';
    reply += name;
    reply += '\t';
    reply += bf::text::Cp1252ToUtf8(ReadTag("name", LoadThemeText(name, false)));
  }
  return reply;
}

}  // namespace ostrel::themes

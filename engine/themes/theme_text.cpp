/*
 * Locates a theme's file, loads it as one run of bytes and pulls tag names and escaped tag
 * contents out of it by plain substring search. LoadThemeText gets its path from ThemeFilePath and
 * strips the line breaks; ReadTag and ListTagNames then work on such text and share no state. A
 * failure while loading comes back as empty text, in which both find nothing, so callers need no
 * error path.
 */
#include "engine/themes/theme_text.h"

#include <filesystem>
#include <system_error>

#include "engine/store/installation.h"
#include "platform/os/atomic_file.h"
#include "platform/os/paths.h"
#include "platform/text/utf.h"

namespace ostrel::themes {

namespace {

constexpr std::string_view kThemesFolder = "../Themes/";
constexpr std::string_view kThemeFile = "theme.xml";

}  // namespace

std::string InstalledThemesFolder() { return store::EngineFolder() + std::string(kThemesFolder); }

// Themes come from Windows, which finds "Ember\Theme.xml" for "ember\theme.xml": a name that
// names nothing exactly is looked for without regard to letter case, one folder at a time.
std::string ThemeFilePath(std::string_view nameOrPath, bool isPath) {
  if (isPath) {
    const std::string found = bf::os::PathIgnoringCase(nameOrPath);
    return found.empty() ? std::string(nameOrPath) : found;
  }
  // A folder name that is not a plain name would reach outside the themes folder.
  const bool plainName = !nameOrPath.empty() && nameOrPath != "." && nameOrPath != ".." &&
                         nameOrPath.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
  // The NUL is in the refused set, hence its explicit length of 2, because it would end the path
  // early in a system call. The empty result makes LoadThemeText stop before it touches the disk.
  if (!plainName) return {};
  const std::string themes = InstalledThemesFolder();
  std::string folder = bf::os::EntryIgnoringCase(themes, nameOrPath);
  // An unmatched name is kept as given, so the path is still complete and the file check in
  // LoadThemeText finds nothing there.
  if (folder.empty()) folder = nameOrPath;
  folder = themes + folder + "/";
  const std::string file = bf::os::EntryIgnoringCase(folder, kThemeFile);
  return folder + (file.empty() ? std::string(kThemeFile) : file);
}

std::string JoinLines(std::string_view bytes) { return bf::text::WithoutLineBreaks(bytes); }

std::string LoadThemeText(std::string_view nameOrPath, bool isPath) {
  const std::string path = ThemeFilePath(nameOrPath, isPath);
  if (path.empty()) return {};
  std::error_code error;
  // Folders, pipes and devices are turned away before they are opened; reading a pipe could wait
  // without end.
  if (!std::filesystem::is_regular_file(path, error)) return {};
  const auto size = std::filesystem::file_size(path, error);
  if (error || size > kMaxThemeFileBytes) return {};
  std::string bytes;
  // The size is checked again because the file may have grown since it was measured.
  if (!bf::os::ReadWholeFile(path, bytes) || bytes.size() > kMaxThemeFileBytes) return {};
  return JoinLines(bytes);
}

std::string XmlEscape(std::string_view text) {
  struct Entity {
    char character;
    std::string_view replacement;
  };
  constexpr Entity kEntities[] = {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}};
  std::string escaped(text);
  // "&" must come first, or it would hit the "&" of an entity just put in. Each character is
  // replaced once: "a<b<c" becomes "a&lt;b<c".
  for (const Entity& entity : kEntities) {
    const std::size_t at = escaped.find(entity.character);
    if (at != std::string::npos) escaped.replace(at, 1, entity.replacement);
  }
  return escaped;
}

std::string ReadTag(std::string_view tag, std::string_view text) {
  const std::string opening = !tag.empty() && tag[0] == '<' ? std::string(tag) : "<" + std::string(tag) + ">";
  const std::string closing = opening.substr(0, 1) + "/" + opening.substr(1);
  const std::size_t at = text.find(opening);
  if (at == std::string_view::npos) return {};
  const std::string_view rest = text.substr(at);
  const std::size_t end = rest.find(closing);
  if (end == std::string_view::npos) return XmlEscape(rest);
  // For the tag "<" the closing form is "</", which can start at the same place as the opening.
  // The unsigned length below would then wrap around.
  if (end < opening.size()) return {};
  return XmlEscape(rest.substr(opening.size(), end - opening.size()));
}

std::vector<std::string> ListTagNames(std::string_view prefix, std::string_view text) {
  const std::string pattern = !prefix.empty() && prefix[0] == '<' ? std::string(prefix) : "<" + std::string(prefix);
  std::vector<std::string> names;
  while (!text.empty()) {
    const std::size_t at = text.find(pattern);
    if (at == std::string_view::npos) break;
    // Dropping just the "<" leaves the name in front: "<sound_new>" gives "sound_new". Its closing
    // tag does not match, since "/" follows the "<".
    text.remove_prefix(at + 1);
    const std::size_t end = text.find('>');
    // Without a ">" end is npos, and the whole rest of the text becomes the last name.
    names.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return names;
}

}  // namespace ostrel::themes

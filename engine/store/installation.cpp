/*
 * Finds the program's folder, reads the settings file there line by line and lays its values over
 * the built-in defaults. Both results sit in function-local statics, filled at the first call, so
 * an edit to the file takes effect in the next run.
 */
#include "engine/store/installation.h"

#include <optional>
#include <string_view>

#include "platform/os/atomic_file.h"
#include "platform/os/paths.h"
#include "platform/text/leading_integer.h"
#include "platform/text/utf.h"

namespace ostrel::store {

namespace {

constexpr const char* kSettingsFile = "ostrel.conf";

// "0x..." hexadecimal or decimal; nullopt unless every character is a digit.
std::optional<std::uint32_t> ParseNumber(std::string_view text) {
  // A bare 0x is too short for this branch and goes to the decimal parser, which refuses the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    return bf::text::ParseHexadecimal<std::uint32_t>(text.substr(2));
  }
  return bf::text::ParseDecimal<std::uint32_t>(text);
}

InstallationSettings ReadSettings() {
  InstallationSettings settings;
  std::string bytes;
  if (!bf::os::ReadWholeFile(EngineFolder() + kSettingsFile, bytes)) return settings;
  std::string_view rest(bytes);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string line(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    line = bf::text::Trim(line);
    // The first equals sign splits the line, so a value may hold more of them: HashingKey = a=b
    // gives a=b.
    const std::size_t equals = line.find('=');
    if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
    const std::string name = bf::text::AsciiLower(bf::text::Trim(std::string_view(line).substr(0, equals)));
    const std::string value = bf::text::Trim(std::string_view(line).substr(equals + 1));
    if (name == "enginekey") {
      // A number that does not parse leaves the key as it was; when a name is repeated, the later
      // usable line wins.
      if (const auto key = ParseNumber(value)) settings.engineKey = *key;
    } else if (name == "hashingkey") {
      settings.hashingKey = value;
    } else if (name == "updateserver") {
      settings.updateServer = value;
    }
  }
  return settings;
}

}  // namespace

const InstallationSettings& Installation() {
  static const InstallationSettings settings = ReadSettings();
  return settings;
}

const std::string& EngineFolder() {
  static const std::string folder = [] {
    const bf::Result<std::string> known = bf::os::ProgramFolder();
    return known ? *known : std::string();
  }();
  return folder;
}

}  // namespace ostrel::store

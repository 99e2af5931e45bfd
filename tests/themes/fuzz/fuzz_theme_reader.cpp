// Fuzz target: any bytes as a theme file. The indexed reader must not crash or hang and must
// give the same replies as the literal reader.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/themes/theme_reader.h"
#include "engine/themes/theme_text.h"
#include "tests/themes/reference_reader.h"

namespace {
// The literal reader is quadratic; comparing is kept to inputs it reads quickly.
constexpr std::size_t kMaxComparedBytes = 8192;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ostrel::themes;
  const std::string text = JoinLines(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string variables = ReadThemeVariablesFromText(text);
  const std::string sounds = ReadThemeSoundsFromText(text);
  (void)ReadThemeInfoFromText(text);
  if (text.size() <= kMaxComparedBytes &&
      (variables != reference::ReadThemeVariables(text) || sounds != reference::ReadThemeSounds(text)))
    std::abort();
  return 0;
}

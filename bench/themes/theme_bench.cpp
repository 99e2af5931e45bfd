// Theme reading and background building speed.
//
// theme read: THEME's work (load, join lines, scan every element) on a theme of about one
// megabyte written the way the designer writes one, against a plain read of the same file. The
// reply is checked: its element count, and its bytes against the literal reader on a smaller
// theme of the same make. background: BUILDBACKGROUND's drawing of a 1000 x 1000 undocked
// picture, against filling a buffer of the same size.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/themes/background_builder.h"
#include "engine/themes/theme_reader.h"
#include "engine/themes/theme_text.h"
#include "platform/os/atomic_file.h"
#include "tests/themes/reference_reader.h"

namespace {

using namespace ostrel::themes;

constexpr int kRounds = 9;

double MedianMilliseconds(const std::function<void()>& work) {
  std::vector<double> times;
  for (int i = 0; i < kRounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// A theme with the general keys and `objects` extra objects of eight keys each; returns the
// number of variables it holds.
int WriteTheme(const std::string& path, int objects) {
  std::string text = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<general>\r\n";
  int variables = 0;
  auto add = [&](const std::string& key, const std::string& value) {
    text += "\t\t<" + key + ">" + value + "</" + key + ">\r\n";
    ++variables;
  };
  text += "\t<info>\r\n";
  add("accounts", "999");
  add("name", "Benchmark & Co");
  add("condition_key_small", "<");
  text += "\t</info>\r\n\t<additional>\r\n";
  for (int i = 0; i < objects; ++i) {
    text += "\t<object>\r\n";
    add("additional_text_id_small", std::to_string(i));
    add("additional_text_text_small", "Unread: %u% of %t% > 0");
    add("additional_text_x_small", std::to_string(i % 130));
    add("additional_text_y_small", std::to_string(i % 90));
    add("additional_text_fontsize_small", "11");
    add("additional_text_color_small", "1e3a5f");
    add("additional_text_condition_small", "%u%>0");
    add("additional_text_link_small", "http://example.com/?a=1&b=2");
    text += "\t</object>\r\n";
  }
  text += "\t</additional>\r\n</general>\r\n";
  if (const bf::Status written = bf::os::WriteFileAtomically(path, text); !written)
    throw std::runtime_error(written.message());
  return variables;
}

int CountPairs(const std::string& reply) { return static_cast<int>(std::count(reply.begin(), reply.end(), '\t')) / 2; }

}  // namespace

int main() {
  const std::string folder = std::filesystem::temp_directory_path() / ("bf-theme-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string large = folder + "/large.xml", small = folder + "/small.xml";
  const int largeVariables = WriteTheme(large, 1700);
  WriteTheme(small, 200);
  int failures = 0;

  // Exactness first: a fast wrong answer fails.
  const std::string smallText = LoadThemeText(small, true);
  if (ReadThemeVariablesFromText(smallText) != reference::ReadThemeVariables(smallText)) {
    std::printf("FAIL theme read: reply differs from the literal reader\n");
    ++failures;
  }
  std::string reply;
  const double read = MedianMilliseconds([&] { reply = ReadThemeVariables(large, true); });
  if (CountPairs(reply) != largeVariables) {
    std::printf("FAIL theme read: %d variables, expected %d\n", CountPairs(reply), largeVariables);
    ++failures;
  }
  std::string bytes;
  bool plainRead = true;
  const double plain = MedianMilliseconds([&] { plainRead = bf::os::ReadWholeFile(large, bytes).ok() && plainRead; });
  if (!plainRead) {
    std::printf("FAIL plain read of %s\n", large.c_str());
    ++failures;
  }
  const double literal = MedianMilliseconds([&] { reply = reference::ReadThemeVariables(smallText); });
  std::printf("theme read       %8.2f ms  file %zu bytes, plain read %.3f ms, ratio %.1f\n", read, bytes.size(), plain,
              read / plain);
  std::printf("literal reader   %8.2f ms  on %zu bytes (quadratic; not used)\n", literal, smallText.size());

  BackgroundRequest request{0x5F3A1E, 0x2A1A0A, 1000 - 23, 1000 - 19, FrameMode::kUndocked};
  StackData pieces{};
  std::optional<bf::image::RgbaPicture> picture;
  const double draw = MedianMilliseconds([&] { picture = BuildBackground(pieces, request); });
  if (!picture || picture->width != 1000 || picture->height != 1000) {
    std::printf("FAIL background: no 1000 x 1000 picture\n");
    ++failures;
  }
  std::vector<std::uint32_t> buffer;
  const double fill = MedianMilliseconds([&] { buffer.assign(1000 * 1000, 0xFFFFFF); });
  std::printf("background       %8.2f ms  1000 x 1000, buffer fill %.3f ms, ratio %.1f\n", draw, fill, draw / fill);

  std::filesystem::remove_all(folder);
  return failures == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}

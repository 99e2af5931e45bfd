// Runs a fuzz target over its corpus without libFuzzer, so every build checks the corpus: each
// file as it is, every prefix of it (cut files), and a fixed series of byte changes.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr int kMutationsPerFile = 300;
constexpr std::size_t kLongestCutFile = 4096;

void Run(const std::string& bytes) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void Exercise(const std::string& bytes, std::mt19937& random) {
  Run(bytes);
  for (std::size_t cut = 0; cut < bytes.size() && cut < kLongestCutFile; ++cut) Run(bytes.substr(0, cut));
  constexpr char kInteresting[] = {'<', '>', '/', '&', '"', '\0', '\xFF', 'a'};
  for (int i = 0; i < kMutationsPerFile && !bytes.empty(); ++i) {
    std::string changed = bytes;
    for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
      const std::size_t at = random() % changed.size();
      changed[at] = random() % 2 ? kInteresting[random() % sizeof kInteresting] : static_cast<char>(random());
    }
    Run(changed);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::mt19937 random(7);
  int files = 0;
  for (int i = 1; i < argc; ++i)
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i])) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      Exercise(std::string(std::istreambuf_iterator<char>(in), {}), random);
      ++files;
    }
  std::printf("%d corpus files exercised\n", files);
  return files > 0 ? 0 : 1;
}

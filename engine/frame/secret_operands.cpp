#include "engine/frame/secret_operands.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <string_view>

#include "platform/text/utf.h"

namespace ostrel::frame {

namespace {

struct SecretOperand {
  std::string_view command;
  int position;
};

// UPDATESERVER's operand 7 is the account's Password.
constexpr SecretOperand kSecretOperands[] = {{"UPDATESERVER", 7}};

// Whether the typed command word selects command as the dispatcher reads it (characters up to
// U+0020 cut from both ends, ASCII letters upper-cased), without allocating.
bool SelectsCommand(std::string_view typed, std::string_view command) {
  while (!typed.empty() && static_cast<unsigned char>(typed.front()) <= 0x20) typed.remove_prefix(1);
  while (!typed.empty() && static_cast<unsigned char>(typed.back()) <= 0x20) typed.remove_suffix(1);
  return bf::text::EqualsIgnoringAsciiCase(typed, command);
}

// Blanks bytes with stores the compiler may not drop, though nothing reads them afterwards.
void Wipe(char* bytes, std::size_t length) {
  volatile char* target = bytes;
  for (std::size_t i = 0; i < length; ++i) target[i] = '\0';
}

// The operand of each entry of kSecretOperands that TakeSecretOperands copied, or null. Set
// before main, read once in main; constant-initialised, so no constructor runs for it.
char* g_copies[std::size(kSecretOperands)];

// A copy lives in a private anonymous mapping of its own: its length, then the text.
std::size_t MappingSize(std::size_t textLength) { return sizeof(std::size_t) + textLength + 1; }

char* CopyAside(const char* operand, std::size_t length) {
  void* mapping = ::mmap(nullptr, MappingSize(length), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping == MAP_FAILED) return nullptr;
  std::memcpy(mapping, &length, sizeof length);
  char* copy = static_cast<char*>(mapping) + sizeof(std::size_t);
  std::memcpy(copy, operand, length + 1);
  return copy;
}

void ReleaseCopy(char* copy) {
  char* mapping = copy - sizeof(std::size_t);
  std::size_t length = 0;
  std::memcpy(&length, mapping, sizeof length);
  Wipe(copy, length);
  ::munmap(mapping, MappingSize(length));
}

// The argv slot of entry i's operand when argv holds that entry's command, else null.
char** SecretSlot(int argc, char** argv, std::size_t i) {
  const SecretOperand& secret = kSecretOperands[i];
  if (argc < 2 || !argv[1] || secret.position >= argc || !argv[secret.position]) return nullptr;
  return SelectsCommand(argv[1], secret.command) ? &argv[secret.position] : nullptr;
}

}  // namespace

void TakeSecretOperands(int argc, char** argv) {
  for (std::size_t i = 0; i < std::size(kSecretOperands); ++i) {
    char** slot = SecretSlot(argc, argv, i);
    if (!slot) continue;
    const std::size_t length = std::strlen(*slot);
    // Without memory for a copy the operand stays where it is until ReleaseSecretOperands blanks
    // it: a password shown a little longer, rather than an account's password lost.
    char* copy = CopyAside(*slot, length);
    if (!copy) continue;
    Wipe(*slot, length);
    *slot = copy;
    g_copies[i] = copy;
  }
}

void ReleaseSecretOperands(int argc, char** argv) {
  static char empty[] = "";
  for (std::size_t i = 0; i < std::size(kSecretOperands); ++i) {
    char** slot = SecretSlot(argc, argv, i);
    if (!slot) continue;
    if (*slot == g_copies[i]) {
      ReleaseCopy(*slot);
      g_copies[i] = nullptr;
    } else {
      Wipe(*slot, std::strlen(*slot));
    }
    *slot = empty;
  }
}

}  // namespace ostrel::frame

#include "engine/frame/secret_operands.h"

#include <cstring>
#include <string>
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

}  // namespace

void HideSecretOperands(int argc, char** argv) {
  if (argc < 2) return;
  const std::string word = bf::text::Trim(bf::text::AsciiUpper(argv[1]));
  for (const auto& secret : kSecretOperands) {
    if (word != secret.command || secret.position >= argc) continue;
    char* operand = argv[secret.position];
    // Volatile stores: the compiler must not drop a write to memory nothing reads afterwards.
    volatile char* bytes = operand;
    for (std::size_t i = 0, length = std::strlen(operand); i < length; ++i) bytes[i] = '\0';
  }
}

}  // namespace ostrel::frame

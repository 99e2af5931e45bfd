// The floor of the password benchmark: a statically linked program (no dynamic loader runs)
// that blanks all its arguments from its preinit entry, the earliest code a program can run.
// What a reader still catches of it is the exec itself, which no program closes from inside.
#include <cstring>

namespace {

void BlankArguments(int argc, char** argv, char**) {
  for (int i = 1; i < argc; ++i) std::memset(argv[i], 0, std::strlen(argv[i]));
}
[[gnu::section(".preinit_array"), gnu::used]] constexpr void (*kAtStart)(int, char**, char**) = BlankArguments;

}  // namespace

int main() { return 0; }

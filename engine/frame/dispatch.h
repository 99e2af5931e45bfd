#pragma once
// The command words of the engine and the handler each one runs.
#include <string_view>

#include "engine/run/run.h"

namespace ostrel::frame {

using Handler = void (*)(run::Run&);

struct Command {
  std::string_view word;
  Handler run;
};

// The handler for an upper-cased, trimmed command word, or null for any other word.
Handler FindCommand(std::string_view word);

}  // namespace ostrel::frame

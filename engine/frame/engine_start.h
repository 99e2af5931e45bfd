#pragma once
#include "engine/run/run.h"

namespace ostrel::frame {

// Writes each default setting that is missing.
void ApplyDefaultSettings();
// The whole run: defaults, watchdog, the command, the end of the run. A failure that escapes
// the command is told on standard error, and the engine then idles until the watchdog ends it.
void EngineStart(run::Run& run);

}  // namespace ostrel::frame

#pragma once
// TESTSERVER: tries an account's settings and leaves a verdict for the setup dialog. Progress
// goes to Transfer\TestStage, the verdict to TestOutput, and TestFlag turns "1" when the test is
// over, whatever happened. The account's own status values are not touched: this is no check.
#include <string_view>

#include "engine/run/run.h"

namespace ostrel::actions {

// name is the account's key name; ends the run when done.
void TestServer(run::Run& run, std::u16string_view name);

}  // namespace ostrel::actions

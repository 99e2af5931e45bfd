#pragma once
// Commands that reach the store directly: READREG, WRITEREG, ENCRYPT, and the DEBUG self-test.
#include "engine/run/run.h"

namespace ostrel::frame {

void RunReadReg(run::Run& run);
void RunWriteReg(run::Run& run);
void RunEncrypt(run::Run& run);
void RunDebug(run::Run& run);

}  // namespace ostrel::frame

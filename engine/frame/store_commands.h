#pragma once
// Commands that reach the store directly: READREG, WRITEREG, ENCRYPT, and the DEBUG self-test.
#include "engine/frame/run.h"

namespace ostrel::frame {

void RunReadReg(Run& run);
void RunWriteReg(Run& run);
void RunEncrypt(Run& run);
void RunDebug(Run& run);

}  // namespace ostrel::frame

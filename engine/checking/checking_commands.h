#pragma once
// Mailbox checking commands: the check queue, instant checks and the mailbox data file.
#include "engine/frame/run.h"

namespace ostrel::checking {

void RunAddQueue(frame::Run& run);
void RunQueue(frame::Run& run);
void RunInstantCheck(frame::Run& run);
void RunResetNewItemCount(frame::Run& run);
void RunGetMailboxData(frame::Run& run);

}  // namespace ostrel::checking

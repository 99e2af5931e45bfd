#pragma once
// Mailbox checking commands: the check queue, instant checks and the mailbox data file.
#include "engine/run/run.h"

namespace ostrel::checking {

void RunAddQueue(run::Run& run);
void RunQueue(run::Run& run);
void RunInstantCheck(run::Run& run);
void RunResetNewItemCount(run::Run& run);
void RunGetMailboxData(run::Run& run);

}  // namespace ostrel::checking

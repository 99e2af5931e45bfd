// Commands of this subsystem that are recognised but do no work yet.
#include "engine/checking/checking_commands.h"

namespace ostrel::checking {

void RunAddQueue(frame::Run&) {}
void RunQueue(frame::Run&) {}
void RunInstantCheck(frame::Run&) {}
void RunResetNewItemCount(frame::Run&) {}
void RunGetMailboxData(frame::Run&) {}

}  // namespace ostrel::checking

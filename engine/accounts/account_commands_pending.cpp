// Commands of this subsystem that are recognised but do no work yet.
#include "engine/accounts/account_commands.h"

namespace ostrel::accounts {

void RunUpdateServer(frame::Run&) {}
void RunAddServer(frame::Run&) {}
void RunClearAll(frame::Run&) {}
void RunGetId(frame::Run&) {}
void RunRemoveServer(frame::Run&) {}
void RunRenameServer(frame::Run&) {}
void RunListServers(frame::Run&) {}
void RunGetServer(frame::Run&) {}

}  // namespace ostrel::accounts

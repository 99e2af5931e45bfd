#pragma once
// Account commands: add, update, describe, list, rename and remove mail accounts.
#include "engine/run/run.h"

namespace ostrel::accounts {

void RunUpdateServer(run::Run& run);
void RunAddServer(run::Run& run);
void RunClearAll(run::Run& run);
void RunGetId(run::Run& run);
void RunRemoveServer(run::Run& run);
void RunRenameServer(run::Run& run);
void RunListServers(run::Run& run);
void RunGetServer(run::Run& run);

}  // namespace ostrel::accounts

#pragma once
// Account commands: add, update, describe, list, rename and remove mail accounts.
#include "engine/frame/run.h"

namespace ostrel::accounts {

void RunUpdateServer(frame::Run& run);
void RunAddServer(frame::Run& run);
void RunClearAll(frame::Run& run);
void RunGetId(frame::Run& run);
void RunRemoveServer(frame::Run& run);
void RunRenameServer(frame::Run& run);
void RunListServers(frame::Run& run);
void RunGetServer(frame::Run& run);

}  // namespace ostrel::accounts

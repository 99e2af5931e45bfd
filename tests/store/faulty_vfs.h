#pragma once
// An SQLite VFS over the default one that fails the Nth write, sync or truncate of any file
// with an I/O error, for testing that a failed change leaves the store as it was.
#include <sqlite3.h>

namespace bf::testing {

inline constexpr const char* kFaultyVfs = "bf-faulty";

// Registers the VFS (once) and arms it: the operation numbered failAt (1-based, counting
// writes, syncs and truncates together) fails; 0 disarms. Returns how many such operations ran
// since the last arming.
void RegisterFaultyVfs();
void ArmFault(int failAt);
// As ArmFault, but every such operation from failFrom on fails (a disk that stays broken).
void ArmLastingFault(int failFrom);
int FaultableOperations();
bool FaultFired();

}  // namespace bf::testing

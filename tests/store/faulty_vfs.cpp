/*
 * Wraps SQLite's default VFS so that a chosen write, truncate or sync returns an I/O error, while
 * other calls pass straight through. RegisterFaultyVfs must run before a connection names this
 * VFS; Open then pairs each SQLite file with a real one, and the file methods forward to it. The
 * operation counter and fault settings are globals shared by all files opened here, so database
 * and journal or WAL operations count in one sequence. Arming resets that sequence, so results
 * must be read before the next arming.
 */
#include "tests/store/faulty_vfs.h"

#include <cstring>
#include <vector>

namespace bf::testing {

namespace {

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;
int g_failAt = 0;
bool g_lasting = false;
int g_count = 0;
bool g_fired = false;

// SQLite only knows the sqlite3_file part and passes its address back, so base must stay the first
// member for the casts to FaultyFile to hold.
struct FaultyFile {
  sqlite3_file base;      // our methods
  sqlite3_file* real;     // the default VFS's file, allocated after us
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<FaultyFile*>(file)->real; }

// Counts the operation even when disarmed, so a fault-free run measures how many there are. With
// g_failAt 3, operations 1 and 2 pass and 3 fails; operation 4 passes again unless g_lasting is
// set. Callers return the error without calling the real method, so a failed operation leaves the
// real file untouched.
bool ShouldFail() {
  ++g_count;
  if (g_failAt > 0 && (g_count == g_failAt || (g_lasting && g_count > g_failAt))) {
    g_fired = true;
    return true;
  }
  return false;
}

int Close(sqlite3_file* f) {
  // The real close still uses the buffer, so its result is kept and the buffer freed afterwards.
  const int rc = Real(f)->pMethods->xClose(Real(f));
  delete[] reinterpret_cast<char*>(Real(f));
  return rc;
}
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
  return ShouldFail() ? SQLITE_IOERR_WRITE : Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  return ShouldFail() ? SQLITE_IOERR_TRUNCATE : Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  return ShouldFail() ? SQLITE_IOERR_FSYNC : Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); }
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReserved(sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); }
int FileControl(sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int Device(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int i, int s, int e, void volatile** p) { return Real(f)->pMethods->xShmMap(Real(f), i, s, e, p); }
int ShmLock(sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); }
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int d) { return Real(f)->pMethods->xShmUnmap(Real(f), d); }

// Version 2 includes the shared-memory methods that WAL mode needs, but not the memory-mapping
// ones of version 3, hence the two null entries.
const sqlite3_io_methods kMethods = {2,     Close,  Read,     Write,  Truncate,   Sync,     FileSize,
                                     Lock,  Unlock, CheckReserved, FileControl, SectorSize, Device,
                                     ShmMap, ShmLock, ShmBarrier, ShmUnmap, nullptr, nullptr};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  auto* faulty = reinterpret_cast<FaultyFile*>(file);
  // The size of the default VFS's file object is known only at run time, so it gets raw bytes,
  // freed as a char array in Close or below.
  faulty->real = reinterpret_cast<sqlite3_file*>(new char[static_cast<std::size_t>(g_base->szOsFile)]);
  std::memset(faulty->real, 0, static_cast<std::size_t>(g_base->szOsFile));
  const int rc = g_base->xOpen(g_base, name, faulty->real, flags, outFlags);
  if (rc != SQLITE_OK) {
    delete[] reinterpret_cast<char*>(faulty->real);
    // SQLite calls xClose even after a failed open if pMethods is set; null keeps Close away from
    // the freed buffer.
    faulty->base.pMethods = nullptr;
    return rc;
  }
  faulty->base.pMethods = &kMethods;
  return rc;
}

int Delete(sqlite3_vfs*, const char* n, int s) { return g_base->xDelete(g_base, n, s); }
int Access(sqlite3_vfs*, const char* n, int f, int* r) { return g_base->xAccess(g_base, n, f, r); }
int FullPathname(sqlite3_vfs*, const char* n, int s, char* o) { return g_base->xFullPathname(g_base, n, s, o); }
int Randomness(sqlite3_vfs*, int n, char* o) { return g_base->xRandomness(g_base, n, o); }
int Sleep(sqlite3_vfs*, int us) { return g_base->xSleep(g_base, us); }
int CurrentTime(sqlite3_vfs*, double* t) { return g_base->xCurrentTime(g_base, t); }
int LastError(sqlite3_vfs*, int n, char* o) { return g_base->xGetLastError(g_base, n, o); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return g_base->xCurrentTimeInt64(g_base, t); }

}  // namespace

void RegisterFaultyVfs() {
  // A set g_base marks the VFS as registered, making repeated calls harmless.
  if (g_base) return;
  g_base = sqlite3_vfs_find(nullptr);
  std::memset(&g_vfs, 0, sizeof g_vfs);
  g_vfs.iVersion = 2;
  g_vfs.szOsFile = sizeof(FaultyFile);
  g_vfs.mxPathname = g_base->mxPathname;
  g_vfs.zName = kFaultyVfs;
  g_vfs.xOpen = Open;
  g_vfs.xDelete = Delete;
  g_vfs.xAccess = Access;
  g_vfs.xFullPathname = FullPathname;
  g_vfs.xRandomness = Randomness;
  g_vfs.xSleep = Sleep;
  g_vfs.xCurrentTime = CurrentTime;
  g_vfs.xGetLastError = LastError;
  g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  // Zero keeps the default VFS in place, so only connections that ask for kFaultyVfs meet faults.
  sqlite3_vfs_register(&g_vfs, 0);
}

void ArmFault(int failAt) {
  g_failAt = failAt;
  g_lasting = false;
  g_count = 0;
  g_fired = false;
}

void ArmLastingFault(int failFrom) {
  ArmFault(failFrom);
  // Set after ArmFault, which clears it.
  g_lasting = true;
}

int FaultableOperations() { return g_count; }
bool FaultFired() { return g_fired; }

}  // namespace bf::testing

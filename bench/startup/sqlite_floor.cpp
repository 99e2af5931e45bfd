// The least any engine that keeps its settings in a SQLite file can do per request: open the
// store, run one SELECT of a value, close. Linked with SQLite as the engine is, started the same
// way and keeping the WAL file between runs as the engine does, it shows how much of READREG's
// time is the library's own and not the engine's.
//
//   sqlite-floor STORE
#include <sqlite3.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) return 1;
  int persist = 1;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT kind, data FROM value WHERE key=?1 AND folded=?2", -1, &select, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_int64(select, 1, 1);
    sqlite3_bind_blob(select, 2, "X", 1, SQLITE_STATIC);
    rc = sqlite3_step(select);
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? 0 : 1;
}

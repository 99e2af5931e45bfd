#include "platform/store/registry.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <array>
#include <bit>
#include <chrono>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "platform/store/sqlite_handles.h"
#include "platform/store/store_location.h"
#include "platform/store/value_chunks.h"
#include "platform/text/utf.h"

namespace bf::store {

namespace {

// 2: long values may be kept in chunks (table chunk). A file of version 1 is brought to 2 the
// first time it is opened; its values stay as they are.
constexpr int kSchemaVersion = 2;
// PRAGMA application_id of our files ("BFRG"): tells them from other programs' databases.
constexpr std::int32_t kApplicationId = 0x42465247;
constexpr std::int64_t kRootId = 1;

// An SQLite failure inside one operation. It travels to the operation's transaction (inside a
// group: to the group's), which rolls back and answers it. Deliberately no std::exception: a
// caller's work inside a group that catches std::exception must not swallow the end of its
// group.
struct StoreFailure {
  int code;
  std::string reason;
  StoreFailure(int c, std::string text) : code(c), reason(std::move(text)) {}
  const char* what() const { return reason.c_str(); }
};

// Stored strings are little-endian UTF-16, the host's own order here: copied as they are.
constexpr bool kHostIsLittleEndian = std::endian::native == std::endian::little;

std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
  if (kHostIsLittleEndian && !bigEndian)
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    if (bigEndian) {
      bytes.push_back(high);
      bytes.push_back(low);
    } else {
      bytes.push_back(low);
      bytes.push_back(high);
    }
  }
  return bytes;
}

std::u16string FromUtf16(std::string_view bytes, bool bigEndian) {
  if (kHostIsLittleEndian && !bigEndian) {
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * sizeof(char16_t));
    return text;
  }
  std::u16string text;
  text.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
    text.push_back(static_cast<char16_t>(bigEndian ? (first << 8) | second : first | (second << 8)));
  }
  return text;
}

std::u16string FromUtf16Le(std::string_view bytes) { return FromUtf16(bytes, false); }

// Names are kept as written (UTF-16LE) and compared through their upper-cased form, stored
// big-endian so that SQLite's byte-wise BLOB order is the registry's unit-wise order.
std::string StoredName(std::u16string_view name) { return Utf16Bytes(name, false); }
std::string FoldedName(std::u16string_view name) { return Utf16Bytes(text::ToUpper(name), true); }

// A short, varying pause before trying again what SQLite answered BUSY, so that engines that
// met at once do not keep meeting.
void PauseBeforeRetry(int attempt) {
  std::this_thread::sleep_for(std::chrono::microseconds(500 + 250 * (attempt % 8)));
}

// Most engine runs open the store, read a few values and end, so SQLite's process-wide
// settings suit that, made before its first use: no memory statistics (every allocation would
// take a mutex to count itself, and nothing here reads the counts), and no page cache laid out
// in advance (the default lays out twenty pages at the first read, a page fault each for a run
// that touches four or five; pages are allocated as they are needed instead, up to the cache's
// usual limit). Once SQLite is initialised (a test registered its VFS first) the settings are
// refused and its defaults stay, which changes only the cost.
void ConfigureLibraryForShortRuns() {
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    return true;
  }();
  (void)configured;
}

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS key(
  id INTEGER PRIMARY KEY,
  parent INTEGER,
  name BLOB NOT NULL,
  folded BLOB NOT NULL,
  UNIQUE(parent, folded));
CREATE TABLE IF NOT EXISTS value(
  key INTEGER NOT NULL,
  name BLOB NOT NULL,
  folded BLOB NOT NULL,
  kind INTEGER NOT NULL,
  data BLOB NOT NULL,
  UNIQUE(key, folded));
)sql";

// A value kept in chunks (value_chunks.h) has kChunked added to its kind and holds, as its data,
// the ids of its chunks in order, eight little-endian bytes each. Each chunk names the value's
// row as its owner, so that removing the value removes its chunks.
constexpr std::int64_t kChunked = 0x100;
constexpr const char* kChunkSchema = R"sql(
CREATE TABLE IF NOT EXISTS chunk(
  id INTEGER PRIMARY KEY,
  owner INTEGER NOT NULL,
  hash INTEGER NOT NULL,
  data BLOB NOT NULL);
CREATE INDEX IF NOT EXISTS chunk_owner ON chunk(owner);
)sql";

ValueKind KindOf(std::int64_t stored) { return static_cast<ValueKind>(stored & ~kChunked); }
bool IsChunked(std::int64_t stored) { return (stored & kChunked) != 0; }

std::vector<std::int64_t> ChunkIds(std::string_view list) {
  std::vector<std::int64_t> ids(list.size() / 8);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    std::uint64_t id = 0;
    for (int b = 7; b >= 0; --b) id = (id << 8) | static_cast<unsigned char>(list[i * 8 + b]);
    ids[i] = static_cast<std::int64_t>(id);
  }
  return ids;
}

void AppendChunkId(std::string& list, std::int64_t id) {
  auto bits = static_cast<std::uint64_t>(id);
  for (int b = 0; b < 8; ++b, bits >>= 8) list.push_back(static_cast<char>(bits & 0xFF));
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Value Value::String(std::u16string_view text) { return Value{ValueKind::String, Utf16Bytes(text, false)}; }

Value Value::Integer(std::int32_t number) {
  const auto u = static_cast<std::uint32_t>(number);
  std::string bytes{static_cast<char>(u & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                    static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 24) & 0xFF)};
  return Value{ValueKind::Integer, bytes};
}

Value Value::Binary(std::string bytes) { return Value{ValueKind::Binary, std::move(bytes)}; }

std::optional<std::u16string> Value::AsString() const {
  if (kind != ValueKind::String) return std::nullopt;
  return FromUtf16Le(data);
}

std::optional<std::int32_t> Value::AsInteger() const {
  if (kind != ValueKind::Integer || data.size() != 4) return std::nullopt;
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | static_cast<unsigned char>(data[i]);
  return static_cast<std::int32_t>(u);
}

// ---------------------------------------------------------------------------------------------

namespace {

template <auto Release>
struct ReleaseWith {
  void operator()(auto* handle) const noexcept { Release(handle); }
};
// A long value's bytes are read and written through a blob handle, a piece at a time.
using BlobPtr = std::unique_ptr<sqlite3_blob, ReleaseWith<sqlite3_blob_close>>;

}  // namespace

class Registry::Impl {
 public:
  Impl(std::string path, std::string vfs, std::chrono::milliseconds busyTimeout)
      : m_path(std::move(path)), m_vfs(std::move(vfs)), m_busyTimeout(busyTimeout) {}

  bool EnsureOpen();
  // Numbers of the database header, each read by its pragma.
  std::int64_t HeaderNumber(const char* pragma);
  std::int64_t SchemaVersion() { return HeaderNumber("PRAGMA user_version"); }
  std::int64_t ApplicationId() { return HeaderNumber("PRAGMA application_id"); }
  void InitializeSchema();
  void RefuseForeignData();

  // The line that tells a failure: which store, what did not happen, the system's reason.
  std::string UnusableLine(const std::string& reason) const {
    if (m_path.empty()) return "The settings store cannot be used: " + reason + "; nothing is kept in this run.";
    return "The settings store " + m_path + " cannot be used (" + reason + "); nothing is kept in this run.";
  }
  std::string LostChangeLine(const std::string& reason) const {
    return "The settings store " + m_path + " was not changed: " + reason + ".";
  }
  std::string ReadLine(const std::string& reason) const {
    return "The settings store " + m_path + " could not be read: " + reason + ".";
  }
  // Keeps how the transaction failed, for the operation to answer or tell.
  void NoteFailure(bool write, const StoreFailure& failure);
  bf::Status LastFailure() const { return bf::Status(bf::ErrorKind::kLocal, m_failureLine); }
  // What a transaction answered, or why it failed.
  template <class T>
  bf::Result<T> Answer(std::optional<T> outcome) const {
    if (outcome) return std::move(*outcome);
    return LastFailure();
  }
  bf::Status Done(bool succeeded) const { return succeeded ? bf::Status() : LastFailure(); }

  // Runs body in a transaction (joining an open group); nullopt when it failed, the reason
  // kept for LastFailure().
  template <class Body>
  auto Transact(bool write, Body&& body) -> std::optional<decltype(body())>;

  void Exec(const char* sql);
  void Begin(bool write);
  // A stepped statement holds its read snapshot until reset; every transaction ends with this.
  void ResetStatements() {
    for (auto& [sql, statement] : m_statements)
      if (statement.Valid()) statement.Reset();
  }
  // Transaction control runs through prepared statements: most engine runs are a few short
  // transactions, and preparing BEGIN and COMMIT anew each time is a good part of their cost.
  void Control(std::string_view sql) {
    Statement& statement = Prepared(sql);
    const int rc = statement.Step();
    statement.Reset();
    if (rc != SQLITE_DONE) Fail(rc);
  }
  void Commit() {
    ResetStatements();
    // SQLite ends a transaction by itself after some failures (a full disk, an I/O error);
    // what ran after that was not part of it, so the whole group counts as failed.
    if (sqlite3_get_autocommit(Db())) throw StoreFailure(SQLITE_ABORT, "the transaction was ended by an earlier failure");
    Control("COMMIT");
  }
  void Rollback() {
    m_keyIds.clear();
    ResetStatements();
    if (!sqlite3_get_autocommit(Db())) sqlite3_exec(Db(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  // The statement of this SQL text, prepared on first use and kept for the connection's life.
  Statement& Prepared(std::string_view sql);
  [[noreturn]] void Fail(int code);
  void Check(int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) Fail(rc);
  }

  bf::Status Group(bool write, const std::function<void()>& work);
  // Whether failure is a read transaction's refused step up to writing. SQLite does not wait
  // for that step (waiting would deadlock two readers that both want to write), and once
  // another process has committed, the old snapshot can never write: only a new transaction
  // that takes the write lock first can.
  bool UpgradeRefused(const StoreFailure& failure) const {
    return (failure.code & 0xFF) == SQLITE_BUSY && sqlite3_txn_state(Db(), "main") == SQLITE_TXN_READ;
  }

  // A read below key: look(id) once the key is found, in a read transaction; when the key is
  // missing, missing or (createKey) look at the key made in a write transaction.
  template <class T, class Look>
  bf::Result<T> ReadBelow(const KeyPath& key, bool createKey, T missing, Look look);

  std::optional<std::int64_t> FindChild(std::int64_t parent, std::u16string_view name);
  std::int64_t CreateChild(std::int64_t parent, std::u16string_view name);
  // The key's id; missing keys are created when create is set, else give nullopt.
  std::optional<std::int64_t> WalkKey(const KeyPath& key, bool create);
  std::optional<std::int64_t> FindKey(const KeyPath& key) { return WalkKey(key, false); }
  std::int64_t EnsureKey(const KeyPath& key) { return *WalkKey(key, true); }
  std::optional<Value> ReadValue(std::int64_t key, std::u16string_view name);
  Presence UseValue(std::int64_t key, std::u16string_view name, const ValueUse& use);
  Presence ReadValuePieces(std::int64_t key, std::u16string_view name, const PieceStart& begin, const PieceUse& use);
  void SetValuePieces(std::int64_t key, std::u16string_view name, ValueKind kind, std::size_t size,
                      const PieceFill& fill);
  BlobPtr OpenBlob(std::int64_t row, bool write);
  // Values kept in chunks: their bytes, one chunk at a time, in order, until use answers false
  // (the chunks after that are not read); all of them at once; their length.
  void ForEachChunk(std::string_view idList, const std::function<bool(std::string_view)>& use);
  std::string ChunkedBytes(std::string_view idList);
  std::size_t ChunkedSize(std::int64_t row);
  // Removes the chunks of the value in this row, when it has any.
  void DropChunks(std::int64_t row);
  // Removes the chunks of a value that no longer holds them: one just written whole, or about
  // to be deleted.
  void DropChunksOfReplaced(std::int64_t key, std::u16string_view name);
  // Writes a long value in chunks, keeping those of its old chunks that it holds again.
  void WriteChunked(std::int64_t key, std::u16string_view name, ValueKind kind, std::size_t size,
                    const PieceFill& fill);
  Value ValueOfRow(std::int64_t kind, std::string data) {
    if (IsChunked(kind)) return Value{KindOf(kind), ChunkedBytes(data)};
    return Value{KindOf(kind), std::move(data)};
  }
  void RemoveKeyTree(std::int64_t key);
  void CopyKeyTree(std::int64_t source, std::int64_t targetParent, std::u16string_view targetName);
  std::vector<std::pair<std::u16string, std::int64_t>> Children(std::int64_t key);

  // Key ids found in the current transaction, by folded path. Another process cannot change them
  // under our snapshot, so the cache lives exactly as long as the transaction; deleting keys
  // clears it.
  std::unordered_map<std::string, std::int64_t> m_keyIds;

  std::string m_path;
  std::string m_vfs;
  std::chrono::milliseconds m_busyTimeout;
  Database m_database;  // before m_statements, which must go first
  sqlite3* Db() const { return m_database.get(); }
  bool m_tried = false;
  bool m_usable = false;
  std::string m_unusableLine;  // why the store cannot be used, once EnsureOpen found so
  std::string m_failureLine;
  int m_depth = 0;
  std::chrono::steady_clock::time_point m_busySince;
  std::array<std::int64_t, 4> m_filesSeen{};  // size and change time of the WAL and the database

  // The busy timeout is a time without progress: while other engines keep committing (the
  // WAL file changes) or a checkpoint copies their commits into the database (the database
  // file changes; the closing engine's checkpoint holds every opener back while it runs), a
  // waiter keeps waiting, as the lock is not stuck but shared by many. A waiter can lose many
  // tries in a row to an engine that commits again at once, so counting from the first try
  // would fail it while the store is healthy. Only a lock held by one transaction for the
  // whole timeout makes the wait give up. Short, varying pauses between tries (SQLite's own
  // handler sleeps up to 100 ms) give each waiter its chance.
  static void AddFileState(const std::string& path, std::int64_t* state) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) {
      state[0] = state[1] = -1;
      return;
    }
    state[0] = static_cast<std::int64_t>(info.st_size);
    state[1] = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  }
  std::array<std::int64_t, 4> FilesState() const {
    std::array<std::int64_t, 4> state{};
    AddFileState(m_path + "-wal", state.data());
    AddFileState(m_path, state.data() + 2);
    return state;
  }
  static int WaitWhileBusy(void* self, int attempt) {
    auto& impl = *static_cast<Impl*>(self);
    const auto now = std::chrono::steady_clock::now();
    const auto files = impl.FilesState();
    if (attempt == 0 || files != impl.m_filesSeen) {
      impl.m_busySince = now;
      impl.m_filesSeen = files;
    }
    if (now - impl.m_busySince >= impl.m_busyTimeout) return 0;
    PauseBeforeRetry(attempt);
    return 1;
  }
  std::unordered_map<std::string, Statement> m_statements;
};

void Registry::Impl::NoteFailure(bool write, const StoreFailure& failure) {
  const int primary = failure.code & 0xFF;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) {
    m_failureLine = UnusableLine(failure.reason);
    return;
  }
  // A read that had to write (taking the write lock, or creating a key) failed as a write.
  const bool wrote = write || primary == SQLITE_READONLY || primary == SQLITE_BUSY || primary == SQLITE_FULL;
  m_failureLine = wrote ? LostChangeLine(failure.reason) : ReadLine(failure.reason);
}

void Registry::Impl::Fail(int code) {
  std::string reason = Db() ? sqlite3_errmsg(Db()) : sqlite3_errstr(code);
  // The operating system's own word (read-only file system, no space left) says most.
  const int system = Db() ? sqlite3_system_errno(Db()) : 0;
  if (system != 0 && (code & 0xFF) != SQLITE_BUSY) {
    reason += std::string(" (") + std::strerror(system) + ")";
  } else if ((code & 0xFF) == SQLITE_READONLY && ::access(m_path.c_str(), W_OK) != 0) {
    // A file SQLite could open only for reading (no write permission, a read-only file
    // system) fails its writes without a system error of their own: say why it is read-only.
    reason += std::string(" (") + std::strerror(errno) + ")";
  }
  throw StoreFailure(code, reason);
}

void Registry::Impl::Exec(const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(Db(), sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string text = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    throw StoreFailure(rc, text);
  }
}

// SQLite answers BUSY without waiting in a few moments of WAL bookkeeping (another connection
// opening or closing the file); those pass in milliseconds, so the start of a transaction is
// retried for as long as the busy timeout would have waited.
void Registry::Impl::Begin(bool write) {
  m_keyIds.clear();
  const auto deadline = std::chrono::steady_clock::now() + m_busyTimeout;
  for (int attempt = 0;; ++attempt) {
    try {
      if (write)
        Control("BEGIN IMMEDIATE");
      else
        Control("BEGIN");
      return;
    } catch (const StoreFailure& failure) {
      if ((failure.code & 0xFF) != SQLITE_BUSY || std::chrono::steady_clock::now() >= deadline) throw;
      PauseBeforeRetry(attempt);
    }
  }
}

Statement& Registry::Impl::Prepared(std::string_view sql) {
  Statement& statement = m_statements[std::string(sql)];
  if (!statement.Valid()) {
    statement = Statement(Db(), std::string(sql).c_str());
    if (!statement.Valid()) Fail(sqlite3_errcode(Db()));
  }
  return statement.Reset();
}

std::int64_t Registry::Impl::HeaderNumber(const char* pragma) {
  Statement number(Db(), pragma);
  if (!number.Valid()) Fail(sqlite3_errcode(Db()));
  const int rc = number.Step();
  if (rc != SQLITE_ROW) Fail(rc);
  return number.ColumnInt(0);
}

// A file with other tables, another schema version or another program's id is not ours to
// change: it is refused before anything is written to it.
void Registry::Impl::RefuseForeignData() {
  const std::int64_t applicationId = ApplicationId();
  if (applicationId != 0 && applicationId != kApplicationId)
    throw StoreFailure(SQLITE_NOTADB, "the file belongs to another program");
  const std::int64_t version = SchemaVersion();
  Statement tables(Db(),
                   "SELECT count(*), count(CASE WHEN name IN ('key', 'value') THEN 1 END), "
                   "count(CASE WHEN name = 'chunk' THEN 1 END) FROM sqlite_master WHERE type = 'table'");
  if (!tables.Valid()) Fail(sqlite3_errcode(Db()));
  if (const int rc = tables.Step(); rc != SQLITE_ROW) Fail(rc);
  const std::int64_t objects = tables.ColumnInt(0);
  // Version 1 is ours too, without chunks yet: InitializeSchema adds them.
  if (version == kSchemaVersion || version == 1) {
    if (tables.ColumnInt(1) != 2 || tables.ColumnInt(2) != (version == 1 ? 0 : 1))
      throw StoreFailure(SQLITE_NOTADB, "the file holds another program's tables");
    return;
  }
  if (version != 0)
    throw StoreFailure(SQLITE_NOTADB, "the file holds data of schema version " + std::to_string(version));
  if (objects != 0) throw StoreFailure(SQLITE_NOTADB, "the file holds another program's tables");
}

void Registry::Impl::InitializeSchema() {
  // Nearly every open meets a file that this store made and brought up to date: its header
  // says so (our id, the current version), and that is all a run has to read before its first
  // operation; the tables are not listed again. Anything else is looked at whole. The look is
  // one read transaction: another engine may be making or upgrading the file at this moment,
  // and reads in transactions of their own could see its header from before and its tables
  // from after that engine's commit.
  Begin(false);
  const bool current = ApplicationId() == kApplicationId && SchemaVersion() == kSchemaVersion;
  if (!current) RefuseForeignData();
  const std::int64_t found = current ? kSchemaVersion : SchemaVersion();
  Commit();
  if (found == kSchemaVersion) return;
  // The journal mode is kept in the file: set once, when the database is made.
  if (found == 0) Exec("PRAGMA journal_mode=WAL");
  Begin(true);
  // Another engine may have made it, or brought it up to date, meanwhile.
  RefuseForeignData();
  const std::int64_t version = SchemaVersion();
  if (version == 0) {
    Exec(kSchema);
    Exec("INSERT OR IGNORE INTO key(id, parent, name, folded) VALUES(1, NULL, x'', x'')");
    if (!FindChild(kRootId, u"Software")) CreateChild(kRootId, u"Software");
    Exec(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
  }
  if (version != kSchemaVersion) {
    Exec(kChunkSchema);
    Exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
  }
  Commit();
}

bool Registry::Impl::EnsureOpen() {
  if (m_tried) {
    if (!m_usable) m_failureLine = m_unusableLine;
    return m_usable;
  }
  m_tried = true;
  // Every way out below that leaves the store unusable has set m_unusableLine.
  auto refuse = [&](const std::string& reason) {
    m_unusableLine = UnusableLine(reason);
    m_failureLine = m_unusableLine;
    return false;
  };
  if (m_path.empty()) return refuse(MissingHomeReason());
  if (const bf::Status place = PrepareStoreFolder(m_path); !place.ok()) return refuse(place.message());
  // Create the file ourselves so that it (and SQLite's -wal/-shm files, which copy its mode) is
  // private to the user from the first byte.
  const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  ConfigureLibraryForShortRuns();
  if (m_database.Open(m_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, m_vfs.empty() ? nullptr : m_vfs.c_str()) !=
      SQLITE_OK)
    return refuse(m_database ? sqlite3_errmsg(m_database.get()) : "cannot open");
  sqlite3_busy_handler(Db(), &Impl::WaitWhileBusy, this);
  // Keep the WAL file when the last connection closes: each engine run would otherwise delete
  // and recreate it, which costs more than the whole rest of a short command.
  int persist = 1;
  sqlite3_file_control(Db(), "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
  // ...but empty: the first engine to open the file after the last one closed rebuilds the WAL
  // index from every frame left in it, so the checkpoint at close truncates it to nothing.
  sqlite3_exec(Db(), "PRAGMA journal_size_limit=0", nullptr, nullptr, nullptr);
  // Several engines may meet a brand-new file at once: while one makes the schema, the others
  // are answered BUSY (switching the journal mode does not wait), so they try again until the
  // busy timeout has passed.
  const auto deadline = std::chrono::steady_clock::now() + m_busyTimeout;
  for (int attempt = 0;; ++attempt) {
    try {
      InitializeSchema();
      m_usable = true;
      break;
    } catch (const StoreFailure& failure) {
      m_usable = false;
      Rollback();
      const bool busy = (failure.code & 0xFF) == SQLITE_BUSY || (failure.code & 0xFF) == SQLITE_LOCKED;
      if (!busy || std::chrono::steady_clock::now() >= deadline) return refuse(failure.reason);
      PauseBeforeRetry(attempt);
    }
  }
  return m_usable;
}

template <class Body>
auto Registry::Impl::Transact(bool write, Body&& body) -> std::optional<decltype(body())> {
  using Answer = decltype(body());
  if (!EnsureOpen()) return std::nullopt;
  // Inside a group a failed step ends the whole group: its failure travels to the group's
  // boundary, which rolls everything back.
  if (m_depth > 0) return body();
  for (;;) {
    try {
      Begin(write);
    } catch (const StoreFailure& failure) {
      NoteFailure(write, failure);
      return std::nullopt;
    }
    try {
      ++m_depth;
      Answer answer = body();
      m_depth = 0;
      Commit();
      return answer;
    } catch (const StoreFailure& failure) {
      m_depth = 0;
      const bool retryAsWrite = !write && UpgradeRefused(failure);
      Rollback();
      if (retryAsWrite) {
        write = true;
        continue;
      }
      NoteFailure(write, failure);
      return std::nullopt;
    } catch (...) {
      // Anything else (the caller's own failure, no memory) leaves no transaction behind.
      m_depth = 0;
      Rollback();
      throw;
    }
  }
}

bf::Status Registry::Impl::Group(bool write, const std::function<void()>& work) {
  return Done(Transact(write, [&] {
                work();
                return true;
              }).has_value());
}

// Reads that create their key look first without writing: nearly always the key is there, and
// a read transaction waits for no other engine.
template <class T, class Look>
bf::Result<T> Registry::Impl::ReadBelow(const KeyPath& key, bool createKey, T missing, Look look) {
  using Found = std::optional<T>;  // nullopt: the key path is missing
  std::optional<Found> found = Transact(false, [&]() -> Found {
    const auto id = FindKey(key);
    if (!id) return std::nullopt;
    return look(*id);
  });
  if (!found) return LastFailure();
  if (*found) return std::move(**found);
  if (!createKey) return missing;
  return Answer(Transact(true, [&]() -> T { return look(EnsureKey(key)); }));
}

std::optional<std::int64_t> Registry::Impl::FindChild(std::int64_t parent, std::u16string_view name) {
  Statement& find = Prepared("SELECT id FROM key WHERE parent=?1 AND folded=?2");
  find.Bind(1, parent).BindBlob(2, FoldedName(name));
  const int rc = find.Step();
  Check(rc);
  if (rc != SQLITE_ROW) return std::nullopt;
  return find.ColumnInt(0);
}

std::int64_t Registry::Impl::CreateChild(std::int64_t parent, std::u16string_view name) {
  Statement& insert = Prepared("INSERT INTO key(parent, name, folded) VALUES(?1, ?2, ?3)");
  insert.Bind(1, parent).BindBlob(2, StoredName(name)).BindBlob(3, FoldedName(name));
  Check(insert.Step());
  return sqlite3_last_insert_rowid(Db());
}

std::optional<std::int64_t> Registry::Impl::WalkKey(const KeyPath& key, bool create) {
  std::int64_t id = kRootId;
  std::string folded;
  for (const auto& name : key) {
    folded += FoldedName(name);
    folded += '\0';
    if (const auto known = m_keyIds.find(folded); known != m_keyIds.end()) {
      id = known->second;
      continue;
    }
    const auto child = FindChild(id, name);
    if (!child && !create) return std::nullopt;
    id = child ? *child : CreateChild(id, name);
    m_keyIds.emplace(folded, id);
  }
  return id;
}

std::optional<Value> Registry::Impl::ReadValue(std::int64_t key, std::u16string_view name) {
  Statement& read = Prepared("SELECT kind, data FROM value WHERE key=?1 AND folded=?2");
  read.Bind(1, key).BindBlob(2, FoldedName(name));
  const int rc = read.Step();
  Check(rc);
  if (rc != SQLITE_ROW) return std::nullopt;
  const std::int64_t kind = read.ColumnInt(0);
  std::string data = read.ColumnBlob(1);
  read.Reset();
  return ValueOfRow(kind, std::move(data));
}

Presence Registry::Impl::UseValue(std::int64_t key, std::u16string_view name, const ValueUse& use) {
  Statement& read = Prepared("SELECT kind, data FROM value WHERE key=?1 AND folded=?2");
  read.Bind(1, key).BindBlob(2, FoldedName(name));
  const int rc = read.Step();
  Check(rc);
  if (rc != SQLITE_ROW) return Presence::kMissing;
  const std::int64_t kind = read.ColumnInt(0);
  if (IsChunked(kind)) {
    const std::string ids = read.ColumnBlob(1);
    read.Reset();
    use(KindOf(kind), ChunkedBytes(ids));
    return Presence::kPresent;
  }
  use(KindOf(kind), read.ColumnBytes(1));
  read.Reset();  // lets SQLite free its copy of a long value now
  return Presence::kPresent;
}

BlobPtr Registry::Impl::OpenBlob(std::int64_t row, bool write) {
  sqlite3_blob* blob = nullptr;
  const int rc = sqlite3_blob_open(Db(), "main", "value", "data", row, write ? 1 : 0, &blob);
  BlobPtr owned(blob);
  Check(rc);
  return owned;
}

Presence Registry::Impl::ReadValuePieces(std::int64_t key, std::u16string_view name, const PieceStart& begin,
                                         const PieceUse& use) {
  Statement& find = Prepared("SELECT rowid, kind, length(data), CASE WHEN kind & 256 THEN data END FROM value "
                             "WHERE key=?1 AND folded=?2");
  find.Bind(1, key).BindBlob(2, FoldedName(name));
  const int rc = find.Step();
  Check(rc);
  if (rc != SQLITE_ROW) return Presence::kMissing;
  const std::int64_t row = find.ColumnInt(0);
  const std::int64_t storedKind = find.ColumnInt(1);
  if (IsChunked(storedKind)) {
    const std::string ids = find.ColumnBlob(3);
    find.Reset();
    const std::size_t size = ChunkedSize(row);
    if (!begin(KindOf(storedKind), size) || size == 0) return Presence::kPresent;
    // Handed over in the same pieces as a value kept whole: whole pieces of kValuePieceBytes,
    // whatever the chunks' lengths.
    std::string piece;
    piece.reserve(std::min(size, kValuePieceBytes));
    bool wanted = true;
    ForEachChunk(ids, [&](std::string_view chunk) {
      while (wanted && !chunk.empty()) {
        const std::size_t taken = std::min(chunk.size(), kValuePieceBytes - piece.size());
        piece.append(chunk.substr(0, taken));
        chunk.remove_prefix(taken);
        if (piece.size() == kValuePieceBytes) {
          wanted = use(piece);
          piece.clear();
        }
      }
      return wanted;
    });
    if (wanted && !piece.empty()) use(piece);
    return Presence::kPresent;
  }
  const auto kind = KindOf(storedKind);
  const auto size = static_cast<std::size_t>(find.ColumnInt(2));
  find.Reset();
  if (!begin(kind, size) || size == 0) return Presence::kPresent;
  BlobPtr blob = OpenBlob(row, false);
  std::string piece(std::min(size, kValuePieceBytes), '\0');
  for (std::size_t offset = 0; offset < size; offset += piece.size()) {
    piece.resize(std::min(kValuePieceBytes, size - offset));
    Check(sqlite3_blob_read(blob.get(), piece.data(), static_cast<int>(piece.size()), static_cast<int>(offset)));
    if (!use(piece)) break;
  }
  return Presence::kPresent;
}

void Registry::Impl::SetValuePieces(std::int64_t key, std::u16string_view name, ValueKind kind, std::size_t size,
                                    const PieceFill& fill) {
  if (size >= kChunkedFromBytes) {
    WriteChunked(key, name, kind, size, fill);
    return;
  }
  Statement& old = Prepared("SELECT rowid FROM value WHERE key=?1 AND folded=?2 AND kind & 256");
  old.Bind(1, key).BindBlob(2, FoldedName(name));
  if (const int rc = old.Step(); rc == SQLITE_ROW) {
    const std::int64_t row = old.ColumnInt(0);
    old.Reset();
    DropChunks(row);
  } else {
    Check(rc);
  }
  Statement& write = Prepared("INSERT INTO value(key, name, folded, kind, data) VALUES(?1, ?2, ?3, ?4, zeroblob(?5)) "
                              "ON CONFLICT(key, folded) DO UPDATE SET kind=excluded.kind, data=excluded.data");
  write.Bind(1, key).BindBlob(2, StoredName(name)).BindBlob(3, FoldedName(name));
  write.Bind(4, static_cast<int>(kind)).Bind(5, static_cast<std::int64_t>(size));
  Check(write.Step());
  write.Reset();
  Statement& find = Prepared("SELECT rowid FROM value WHERE key=?1 AND folded=?2");
  find.Bind(1, key).BindBlob(2, FoldedName(name));
  const int rc = find.Step();
  Check(rc);
  if (rc != SQLITE_ROW) Fail(SQLITE_INTERNAL);
  const std::int64_t row = find.ColumnInt(0);
  find.Reset();
  if (size == 0) return;
  BlobPtr blob = OpenBlob(row, true);
  std::string piece(std::min(size, kValuePieceBytes), '\0');
  for (std::size_t offset = 0; offset < size; offset += piece.size()) {
    piece.resize(std::min(kValuePieceBytes, size - offset));
    fill(offset, piece);
    Check(sqlite3_blob_write(blob.get(), piece.data(), static_cast<int>(piece.size()), static_cast<int>(offset)));
  }
}

void Registry::Impl::ForEachChunk(std::string_view idList, const std::function<bool(std::string_view)>& use) {
  Statement& read = Prepared("SELECT data FROM chunk WHERE id=?1");
  for (const std::int64_t id : ChunkIds(idList)) {
    read.Reset().Bind(1, id);
    const int rc = read.Step();
    Check(rc);
    // A chunk the list names is part of the value; without it the value is not whole.
    if (rc != SQLITE_ROW) throw StoreFailure(SQLITE_CORRUPT, "a chunk of a long value is missing");
    if (!use(read.ColumnBytes(0))) break;
  }
  read.Reset();
}

std::string Registry::Impl::ChunkedBytes(std::string_view idList) {
  std::string bytes;
  ForEachChunk(idList, [&](std::string_view chunk) {
    bytes.append(chunk);
    return true;
  });
  return bytes;
}

std::size_t Registry::Impl::ChunkedSize(std::int64_t row) {
  Statement& sum = Prepared("SELECT total(length(data)) FROM chunk WHERE owner=?1");
  sum.Bind(1, row);
  const int rc = sum.Step();
  Check(rc);
  const auto size = static_cast<std::size_t>(sum.ColumnInt(0));
  sum.Reset();
  return size;
}

void Registry::Impl::DropChunksOfReplaced(std::int64_t key, std::u16string_view name) {
  Statement& drop = Prepared("DELETE FROM chunk WHERE owner IN (SELECT rowid FROM value WHERE key=?1 AND folded=?2)");
  drop.Bind(1, key).BindBlob(2, FoldedName(name));
  Check(drop.Step());
}

void Registry::Impl::DropChunks(std::int64_t row) {
  Statement& drop = Prepared("DELETE FROM chunk WHERE owner=?1");
  drop.Bind(1, row);
  Check(drop.Step());
}

void Registry::Impl::WriteChunked(std::int64_t key, std::u16string_view name, ValueKind kind, std::size_t size,
                                  const PieceFill& fill) {
  // The row first, for its id, which owns the chunks; its kind and list follow at the end.
  Statement& row = Prepared("SELECT rowid, kind, data FROM value WHERE key=?1 AND folded=?2");
  row.Bind(1, key).BindBlob(2, FoldedName(name));
  const int rc = row.Step();
  Check(rc);
  std::int64_t owner = 0, oldKind = 0;
  std::string oldIds;
  if (rc == SQLITE_ROW) {
    owner = row.ColumnInt(0);
    oldKind = row.ColumnInt(1);
    if (IsChunked(oldKind)) oldIds = row.ColumnBlob(2);
    row.Reset();
  } else {
    Statement& insert = Prepared("INSERT INTO value(key, name, folded, kind, data) VALUES(?1, ?2, ?3, ?4, x'')");
    insert.Bind(1, key).BindBlob(2, StoredName(name)).BindBlob(3, FoldedName(name));
    insert.Bind(4, static_cast<std::int64_t>(kind) | kChunked);
    Check(insert.Step());
    owner = sqlite3_last_insert_rowid(Db());
  }
  const bool wasChunked = IsChunked(oldKind);

  // The old chunks by hash and length: a new chunk equal to one of them keeps it.
  std::unordered_multimap<std::uint64_t, std::pair<std::int64_t, std::size_t>> old;
  if (wasChunked) {
    Statement& list = Prepared("SELECT id, hash, length(data) FROM chunk WHERE owner=?1");
    list.Bind(1, owner);
    int step;
    while ((step = list.Step()) == SQLITE_ROW)
      old.emplace(static_cast<std::uint64_t>(list.ColumnInt(1)),
                  std::pair{list.ColumnInt(0), static_cast<std::size_t>(list.ColumnInt(2))});
    Check(step);
    list.Reset();
  }
  Statement& read = Prepared("SELECT data FROM chunk WHERE id=?1");
  Statement& insert = Prepared("INSERT INTO chunk(owner, hash, data) VALUES(?1, ?2, ?3)");
  const auto keptOld = [&](std::string_view chunk, std::uint64_t hash) -> std::optional<std::int64_t> {
    const auto [first, last] = old.equal_range(hash);
    for (auto candidate = first; candidate != last; ++candidate) {
      if (candidate->second.second != chunk.size()) continue;
      read.Reset().Bind(1, candidate->second.first);
      const int found = read.Step();
      Check(found);
      const bool same = found == SQLITE_ROW && read.ColumnBytes(0) == chunk;
      read.Reset();
      if (!same) continue;
      const std::int64_t id = candidate->second.first;
      old.erase(candidate);  // each old chunk serves one place
      return id;
    }
    return std::nullopt;
  };
  std::string ids;
  const auto store = [&](std::string_view chunk) {
    const std::uint64_t hash = ChunkHash(chunk);
    if (const auto kept = keptOld(chunk, hash)) {
      AppendChunkId(ids, *kept);
      return;
    }
    insert.Reset().Bind(1, owner).Bind(2, static_cast<std::int64_t>(hash)).BindBlob(3, chunk);
    Check(insert.Step());
    AppendChunkId(ids, sqlite3_last_insert_rowid(Db()));
  };
  ChunkCutter cutter;
  std::string piece;
  for (std::size_t offset = 0; offset < size; offset += piece.size()) {
    piece.resize(std::min(kValuePieceBytes, size - offset));
    fill(offset, piece);
    cutter.Feed(piece, store);
  }
  cutter.Finish(store);

  Statement& drop = Prepared("DELETE FROM chunk WHERE id=?1");
  for (const auto& [hash, chunk] : old) {
    drop.Reset().Bind(1, chunk.first);
    Check(drop.Step());
  }
  // The same chunks in the same order under the same kind: the row stays as it is, and a
  // value written again unchanged writes nothing.
  const std::int64_t storedKind = static_cast<std::int64_t>(kind) | kChunked;
  if (oldKind == storedKind && ids == oldIds) return;
  Statement& finish = Prepared("UPDATE value SET kind=?1, data=?2 WHERE rowid=?3");
  finish.Bind(1, storedKind).BindBlob(2, ids).Bind(3, owner);
  Check(finish.Step());
}

std::vector<std::pair<std::u16string, std::int64_t>> Registry::Impl::Children(std::int64_t key) {
  Statement& list = Prepared("SELECT name, id FROM key WHERE parent=?1 ORDER BY folded");
  list.Bind(1, key);
  std::vector<std::pair<std::u16string, std::int64_t>> children;
  int rc;
  while ((rc = list.Step()) == SQLITE_ROW) children.emplace_back(FromUtf16Le(list.ColumnBlob(0)), list.ColumnInt(1));
  Check(rc);
  return children;
}

void Registry::Impl::RemoveKeyTree(std::int64_t key) {
  m_keyIds.clear();
  static constexpr const char* kTree =
      "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION ALL SELECT key.id FROM key JOIN tree ON key.parent = tree.id) ";
  Statement& chunks = Prepared(std::string(kTree) +
                              "DELETE FROM chunk WHERE owner IN (SELECT rowid FROM value WHERE key IN tree AND kind & 256)");
  chunks.Bind(1, key);
  Check(chunks.Step());
  Statement& values = Prepared(std::string(kTree) + "DELETE FROM value WHERE key IN tree");
  values.Bind(1, key);
  Check(values.Step());
  Statement& keys = Prepared(std::string(kTree) + "DELETE FROM key WHERE id IN tree");
  keys.Bind(1, key);
  Check(keys.Step());
}

void Registry::Impl::CopyKeyTree(std::int64_t source, std::int64_t targetParent, std::u16string_view targetName) {
  const std::int64_t target = CreateChild(targetParent, targetName);
  // Chunks belong to one value: a copy gets chunks of its own, written in the same order.
  Statement& copy = Prepared("INSERT INTO value(key, name, folded, kind, data) "
                             "SELECT ?1, name, folded, kind, data FROM value WHERE key=?2 ORDER BY rowid");
  copy.Bind(1, target).Bind(2, source);
  Check(copy.Step());
  Statement& chunked = Prepared("SELECT name, kind, data FROM value WHERE key=?1 AND kind & 256 ORDER BY rowid");
  chunked.Bind(1, source);
  std::vector<std::tuple<std::u16string, std::int64_t, std::string>> longValues;
  int rc;
  while ((rc = chunked.Step()) == SQLITE_ROW)
    longValues.emplace_back(FromUtf16Le(chunked.ColumnBlob(0)), chunked.ColumnInt(1), chunked.ColumnBlob(2));
  Check(rc);
  chunked.Reset();
  for (const auto& [name, kind, ids] : longValues) {
    const std::string bytes = ChunkedBytes(ids);
    WriteChunked(target, name, KindOf(kind), bytes.size(), [&](std::size_t offset, std::span<char> piece) {
      std::memcpy(piece.data(), bytes.data() + offset, piece.size());
    });
  }
  for (const auto& [name, child] : Children(source)) CopyKeyTree(child, target, name);
}

// ---------------------------------------------------------------------------------------------

Registry::Registry(std::string databasePath, std::string vfsName, std::chrono::milliseconds busyTimeout)
    : m_impl(std::make_unique<Impl>(std::move(databasePath), std::move(vfsName), busyTimeout)) {}
Registry::~Registry() = default;

std::string Registry::UserDatabasePath() { return UserStorePath(); }

Registry& Registry::User() {
  static Registry registry(UserDatabasePath());
  return registry;
}

bf::Status Registry::Open() { return m_impl->Done(m_impl->EnsureOpen()); }


bf::Result<Presence> Registry::KeyExists(const KeyPath& key) {
  return m_impl->Answer(
      m_impl->Transact(false, [&] { return m_impl->FindKey(key) ? Presence::kPresent : Presence::kMissing; }));
}

bf::Status Registry::CreateKey(const KeyPath& key) {
  return m_impl->Done(m_impl->Transact(true, [&] { return m_impl->EnsureKey(key); }).has_value());
}

bf::Result<std::optional<Value>> Registry::GetValue(const KeyPath& key, std::u16string_view name, bool createKey) {
  return m_impl->ReadBelow(key, createKey, std::optional<Value>(),
                           [&](std::int64_t id) { return m_impl->ReadValue(id, name); });
}

bf::Result<Presence> Registry::UseValue(const KeyPath& key, std::u16string_view name, bool createKey,
                                        const ValueUse& use) {
  return m_impl->ReadBelow(key, createKey, Presence::kMissing,
                           [&](std::int64_t id) { return m_impl->UseValue(id, name, use); });
}

bf::Status Registry::SetValue(const KeyPath& key, std::u16string_view name, const Value& value) {
  return SetValue(key, name, value.kind, value.data);
}

bf::Status Registry::SetValue(const KeyPath& key, std::u16string_view name, ValueKind kind, std::string_view data) {
  return m_impl->Done(m_impl->Transact(true, [&] {
    const std::int64_t id = m_impl->EnsureKey(key);
    if (data.size() >= kChunkedFromBytes) {
      m_impl->SetValuePieces(id, name, kind, data.size(), [&](std::size_t offset, std::span<char> piece) {
        std::memcpy(piece.data(), data.data() + offset, piece.size());
      });
      return true;
    }
    // A value that was kept in chunks leaves them: the row holds it whole from now on. The
    // RETURNING row comes only from an insert or an update that changed something.
    Statement& write = m_impl->Prepared("INSERT INTO value(key, name, folded, kind, data) VALUES(?1, ?2, ?3, ?4, ?5) "
                                        "ON CONFLICT(key, folded) DO UPDATE SET kind=excluded.kind, data=excluded.data "
                                        "WHERE kind IS NOT excluded.kind OR data IS NOT excluded.data");
    write.Bind(1, id).BindBlob(2, StoredName(name)).BindBlob(3, FoldedName(name));
    write.Bind(4, static_cast<int>(kind)).BindBlob(5, data);
    m_impl->Check(write.Step());
    m_impl->DropChunksOfReplaced(id, name);
    return true;
  }).has_value());
}

bf::Result<Presence> Registry::ReadValuePieces(const KeyPath& key, std::u16string_view name, const PieceStart& begin,
                                               const PieceUse& use) {
  return m_impl->ReadBelow(key, false, Presence::kMissing,
                           [&](std::int64_t id) { return m_impl->ReadValuePieces(id, name, begin, use); });
}

bf::Status Registry::SetValuePieces(const KeyPath& key, std::u16string_view name, ValueKind kind, std::size_t size,
                                    const PieceFill& fill) {
  return m_impl->Done(m_impl->Transact(true, [&] {
    m_impl->SetValuePieces(m_impl->EnsureKey(key), name, kind, size, fill);
    return true;
  }).has_value());
}

bf::Result<Removal> Registry::DeleteValue(const KeyPath& key, std::u16string_view name) {
  return m_impl->Answer(m_impl->Transact(true, [&] {
    const auto id = m_impl->FindKey(key);
    if (!id) return Removal::kMissing;
    m_impl->DropChunksOfReplaced(*id, name);
    Statement& remove = m_impl->Prepared("DELETE FROM value WHERE key=?1 AND folded=?2");
    remove.Bind(1, *id).BindBlob(2, FoldedName(name));
    m_impl->Check(remove.Step());
    return sqlite3_changes(m_impl->Db()) > 0 ? Removal::kRemoved : Removal::kMissing;
  }));
}

bf::Result<Removal> Registry::DeleteKey(const KeyPath& key, bool createParent) {
  if (key.empty()) return Removal::kMissing;  // the root itself is never deleted
  return m_impl->Answer(m_impl->Transact(true, [&] {
    const KeyPath parentPath(key.begin(), key.end() - 1);
    const auto parent = createParent ? std::optional(m_impl->EnsureKey(parentPath)) : m_impl->FindKey(parentPath);
    if (!parent) return Removal::kMissing;
    const auto id = m_impl->FindChild(*parent, key.back());
    if (!id) return Removal::kMissing;
    m_impl->RemoveKeyTree(*id);
    return Removal::kRemoved;
  }));
}

bf::Result<std::vector<std::u16string>> Registry::SubKeys(const KeyPath& key, bool createKey) {
  return m_impl->ReadBelow(key, createKey, std::vector<std::u16string>(), [&](std::int64_t id) {
    std::vector<std::u16string> names;
    for (auto& [name, child] : m_impl->Children(id)) names.push_back(std::move(name));
    return names;
  });
}

bf::Result<std::vector<NamedValue>> Registry::Values(const KeyPath& key) {
  return m_impl->ReadBelow(key, false, std::vector<NamedValue>(), [&](std::int64_t id) {
    std::vector<NamedValue> values;
    Statement& list = m_impl->Prepared("SELECT name, kind, data FROM value WHERE key=?1 ORDER BY rowid");
    list.Bind(1, id);
    int rc;
    std::vector<std::pair<std::size_t, std::int64_t>> chunked;  // which values hold chunk lists
    while ((rc = list.Step()) == SQLITE_ROW) {
      const std::int64_t kind = list.ColumnInt(1);
      if (IsChunked(kind)) chunked.emplace_back(values.size(), kind);
      values.push_back({FromUtf16Le(list.ColumnBlob(0)), Value{KindOf(kind), list.ColumnBlob(2)}});
    }
    m_impl->Check(rc);
    list.Reset();
    for (const auto& [index, kind] : chunked) values[index].value = m_impl->ValueOfRow(kind, values[index].value.data);
    return values;
  });
}

bf::Result<std::vector<std::u16string>> Registry::FoldedValueNames(const KeyPath& key) {
  return m_impl->ReadBelow(key, false, std::vector<std::u16string>(), [&](std::int64_t id) {
    std::vector<std::u16string> names;
    Statement& list = m_impl->Prepared("SELECT folded FROM value WHERE key=?1");
    list.Bind(1, id);
    int rc;
    while ((rc = list.Step()) == SQLITE_ROW) names.push_back(FromUtf16(list.ColumnBlob(0), true));
    m_impl->Check(rc);
    return names;
  });
}

bf::Result<Move> Registry::MoveKey(const KeyPath& parent, std::u16string_view oldName, std::u16string_view newName) {
  return m_impl->Answer(m_impl->Transact(true, [&] {
    const std::int64_t parentId = m_impl->EnsureKey(parent);
    if (m_impl->FindChild(parentId, newName)) return Move::kTargetTaken;
    const auto old = m_impl->FindChild(parentId, oldName);
    if (!old) return Move::kNothingToMove;
    m_impl->CopyKeyTree(*old, parentId, newName);
    m_impl->RemoveKeyTree(*old);
    return Move::kMoved;
  }));
}

bf::Status Registry::Atomically(const std::function<void()>& work) { return m_impl->Group(true, work); }
bf::Status Registry::Reading(const std::function<void()>& work) { return m_impl->Group(false, work); }

}  // namespace bf::store

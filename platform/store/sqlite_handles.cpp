/*
 * Gives each SQLite connection and statement handle a single owner; a move leaves its source null,
 * which SQLite's close and finalize accept as a no-op. A prepared statement serves many rounds of
 * Reset, binds, Step and column reads, and Reset and the binds return the statement so that a
 * round can be chained.
 */
#include "platform/store/sqlite_handles.h"

#include <utility>

namespace bf::store {

Database::~Database() { sqlite3_close_v2(m_db); }

Database::Database(Database&& other) noexcept : m_db(std::exchange(other.m_db, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
  // Without this test a self-move would close the connection and then keep the dead handle.
  if (this != &other) {
    sqlite3_close_v2(m_db);
    m_db = std::exchange(other.m_db, nullptr);
  }
  return *this;
}

int Database::Open(const std::string& path, int flags, const char* vfs) {
  // Reopening drops the earlier connection first. Since a failed open can still leave a handle,
  // operator bool does not prove success; the returned code does.
  sqlite3_close_v2(std::exchange(m_db, nullptr));
  return sqlite3_open_v2(path.c_str(), &m_db, flags, vfs);
}

Statement::Statement(sqlite3* db, const char* sql) {
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) != SQLITE_OK) m_stmt = nullptr;
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

Statement::Statement(Statement&& other) noexcept : m_stmt(std::exchange(other.m_stmt, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(m_stmt);
    m_stmt = std::exchange(other.m_stmt, nullptr);
  }
  return *this;
}

Statement& Statement::Reset() {
  // Resetting alone keeps the old bindings, and a stepped statement refuses new ones until it is
  // reset.
  sqlite3_reset(m_stmt);
  sqlite3_clear_bindings(m_stmt);
  return *this;
}

Statement& Statement::Bind(int index, std::int64_t value) {
  sqlite3_bind_int64(m_stmt, index, value);
  return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive this call.
Statement& Statement::BindBlob(int index, std::string_view bytes) {
  // A zero-length blob must still be a blob, not NULL.
  sqlite3_bind_blob(m_stmt, index, bytes.empty() ? "" : bytes.data(), static_cast<int>(bytes.size()),
                    SQLITE_TRANSIENT);
  return *this;
}

int Statement::Step() { return sqlite3_step(m_stmt); }

std::int64_t Statement::ColumnInt(int column) const { return sqlite3_column_int64(m_stmt, column); }

std::string_view Statement::ColumnBytes(int column) const {
  // SQLite gives a null pointer for a zero-length blob as for NULL, so both read as empty.
  const void* data = sqlite3_column_blob(m_stmt, column);
  const int size = sqlite3_column_bytes(m_stmt, column);
  return data ? std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string_view();
}

std::string Statement::ColumnBlob(int column) const {
  const void* data = sqlite3_column_blob(m_stmt, column);
  const int size = sqlite3_column_bytes(m_stmt, column);
  return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
}

}  // namespace bf::store

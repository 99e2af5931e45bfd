#pragma once
// Owners of an SQLite connection and of its prepared statements. A connection's statements must
// go before it: whoever holds both declares the Database first.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace bf::store {

class Database {
 public:
  Database() = default;
  ~Database();
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // sqlite3_open_v2's answer. A connection that failed to open is kept for its message.
  int Open(const std::string& path, int flags, const char* vfs);
  sqlite3* get() const { return m_db; }
  explicit operator bool() const { return m_db != nullptr; }

 private:
  sqlite3* m_db = nullptr;
};

class Statement {
 public:
  Statement() = default;
  Statement(sqlite3* db, const char* sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Valid() const { return m_stmt != nullptr; }
  // Resets the statement and clears its bindings; every use starts with this.
  Statement& Reset();
  Statement& Bind(int index, std::int64_t value);
  Statement& BindBlob(int index, std::string_view bytes);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();
  std::int64_t ColumnInt(int column) const;
  std::string ColumnBlob(int column) const;
  // The column's bytes as SQLite holds them: valid until the next step or reset.
  std::string_view ColumnBytes(int column) const;

 private:
  sqlite3_stmt* m_stmt = nullptr;
};

}  // namespace bf::store

#pragma once
// A per-user hierarchical key/value store with the semantics of the Windows registry, kept in
// one SQLite database.
//
// Keys form a tree below one root (the registry's HKEY_CURRENT_USER); the root holds the key
// "Software" from the moment the database is made. Key and value names compare without regard
// to letter case and keep the case they were first written with. Subkeys enumerate in
// ascending order of their upper-cased names, compared unit by unit. Values have a kind and
// raw data; strings are UTF-16LE bytes so that any unit sequence survives.
//
// Every public operation is one transaction: reads run in a deferred transaction and upgrade to
// BEGIN IMMEDIATE only when they must create keys; writes use BEGIN IMMEDIATE. Several
// processes may share the file (WAL journal, busy timeout). Atomically() groups several
// operations into one write transaction for read-modify-write sequences.
//
// The store never prints. A write that did not reach the file answers a failed bf::Status
// whose message names the store and the system's reason ("The settings store PATH was not
// changed: REASON."); a read answers a bf::Result: what it found (nothing, for a missing value
// or key, is no failure), or why it could not look ("... could not be read: REASON.", or the
// lost change when it had to create its keys). A store found unusable answers every operation
// with the same line ("The settings store PATH cannot be used (REASON); nothing is kept in
// this run."), so that the caller's boundary can tell it once.
//
// Inside a group a failed step does not return: it ends the group's work at once (the work is
// left by an exception only the group catches), everything the group did is rolled back, and
// the group answers that step's reason. So no step's fallback value can reach a commit.
//
// A database that cannot be opened or is not a database leaves the store unusable, never
// replaced: every operation answers why.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"

namespace bf::store {

enum class ValueKind : int { String = 1, Binary = 3, Integer = 4 };

struct Value {
  ValueKind kind = ValueKind::String;
  std::string data;  // raw bytes: UTF-16LE for strings, little-endian int32 for integers

  static Value String(std::u16string_view text);
  static Value Integer(std::int32_t number);
  static Value Binary(std::string bytes);
  // Decoded views; nullopt when the kind (or size) does not fit.
  std::optional<std::u16string> AsString() const;
  std::optional<std::int32_t> AsInteger() const;
};

struct NamedValue {
  std::u16string name;
  Value value;
};

// A path of key names below the root, e.g. {u"Software", u"Brindlefold", u"Ostrel"}.
using KeyPath = std::vector<std::u16string>;

// What a look found. An answer of its own type rather than a bool: a Result<bool> tested in an
// if would ask whether the store could answer, not what it answered.
enum class Presence { kPresent, kMissing };
// What a deletion found: a deletion of something missing changes nothing and is no failure.
enum class Removal { kRemoved, kMissing };
// What MoveKey found: it moves only when the old key exists and the new name is free.
enum class Move { kMoved, kNothingToMove, kTargetTaken };

class Registry {
 public:
  // The current user's database: $XDG_CONFIG_HOME/brindlefold/registry.sqlite3 (default
  // ~/.config/brindlefold/registry.sqlite3). Opened on first use.
  static Registry& User();
  static std::string UserDatabasePath();

  // Concurrent engines wait this long for each other's write transactions before giving up: the
  // time without progress, as long as other engines keep committing the wait goes on.
  static constexpr std::chrono::milliseconds kBusyTimeout{10000};

  // vfsName selects an SQLite VFS other than the default (tests inject faults through one);
  // busyTimeout replaces kBusyTimeout (tests meet a lock held past it without the full wait).
  explicit Registry(std::string databasePath, std::string vfsName = {},
                    std::chrono::milliseconds busyTimeout = kBusyTimeout);
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // Opens the store on first use; the reason when it cannot be used.
  bf::Status Open();

  bf::Result<Presence> KeyExists(const KeyPath& key);
  // Creates the whole path when missing.
  bf::Status CreateKey(const KeyPath& key);
  // The value, or nullopt when it or its key is missing. createKey creates the key path first.
  bf::Result<std::optional<Value>> GetValue(const KeyPath& key, std::u16string_view name, bool createKey);
  // The value's kind and bytes handed to use as SQLite holds them, without a copy: for values
  // as long as a mailbox's UID list. kMissing (use not called) when the value or its key is
  // missing; createKey creates the key path then, as GetValue does. The bytes live for the call.
  using ValueUse = std::function<void(ValueKind kind, std::string_view data)>;
  bf::Result<Presence> UseValue(const KeyPath& key, std::u16string_view name, bool createKey, const ValueUse& use);
  // SetValue of a value given as kind and bytes.
  bf::Status SetValue(const KeyPath& key, std::u16string_view name, ValueKind kind, std::string_view data);
  // Creates the key path. A value that already holds this kind and data is left as it is (a
  // transaction that changes nothing writes nothing to disk).
  bf::Status SetValue(const KeyPath& key, std::u16string_view name, const Value& value);
  // Values as long as a mailbox's UID list, in pieces, with no whole copy anywhere (neither
  // ours nor SQLite's). ReadValuePieces hands the value's kind and size to begin, then, when
  // begin returns true, its bytes in order to use, at most kValuePieceBytes at a time, until
  // use returns false. kMissing when the value or its key is missing (nothing is created).
  static constexpr std::size_t kValuePieceBytes = 64 * 1024;
  using PieceStart = std::function<bool(ValueKind kind, std::size_t size)>;
  using PieceUse = std::function<bool(std::string_view piece)>;
  bf::Result<Presence> ReadValuePieces(const KeyPath& key, std::u16string_view name, const PieceStart& begin,
                                       const PieceUse& use);
  // Sets a value of this kind and size whose bytes fill makes, in order, into each piece it is
  // given (the bytes from offset on). Creates the key path. Unlike SetValue it writes even an
  // unchanged value: callers compare first.
  using PieceFill = std::function<void(std::size_t offset, std::span<char> piece)>;
  bf::Status SetValuePieces(const KeyPath& key, std::u16string_view name, ValueKind kind, std::size_t size,
                            const PieceFill& fill);
  bf::Result<Removal> DeleteValue(const KeyPath& key, std::u16string_view name);
  // Deletes the key with all its values and subkeys. The parent path is created first when
  // createParent is set.
  bf::Result<Removal> DeleteKey(const KeyPath& key, bool createParent = false);
  // Names of the direct subkeys in registry order. createKey creates the key path first.
  bf::Result<std::vector<std::u16string>> SubKeys(const KeyPath& key, bool createKey);
  // The key's values in the order they were first written; none for a missing key.
  bf::Result<std::vector<NamedValue>> Values(const KeyPath& key);
  // The upper-cased names of the key's values (compare with text::ToUpper of a name).
  bf::Result<std::vector<std::u16string>> FoldedValueNames(const KeyPath& key);
  // Inside parent (created when missing): when oldName exists and newName does not, copies
  // oldName's values and subkeys recursively to a new key newName and deletes oldName.
  bf::Result<Move> MoveKey(const KeyPath& parent, std::u16string_view oldName, std::u16string_view newName);

  // Runs work inside one write transaction; the operations it calls join it. Commits when work
  // returns normally; rolls back when a step inside failed (answering that step's reason) or
  // when work throws (and rethrows). Fails too when the store is unusable or the commit failed.
  bf::Status Atomically(const std::function<void()>& work);
  // Runs work inside one read transaction, so that a series of reads costs one. When an
  // operation inside it must write while another process writes or has written since work's
  // first read, the read is abandoned and work runs again from the start in a write
  // transaction: work must leave its results only by assignment, so that running it twice
  // leaves what one run on the newer data would have left. A failed step ends it as it ends
  // Atomically's work.
  bf::Status Reading(const std::function<void()>& work);

 private:
  class Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace bf::store

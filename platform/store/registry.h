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
// A database that cannot be opened or is not a database leaves the store unusable, never
// replaced: reads give nothing, writes are lost, and the reason is told once on standard error.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

class Registry {
 public:
  // The current user's database: $XDG_CONFIG_HOME/brindlefold/registry.sqlite3 (default
  // ~/.config/brindlefold/registry.sqlite3). Opened on first use.
  static Registry& User();
  static std::string UserDatabasePath();

  // vfsName selects an SQLite VFS other than the default (tests inject faults through one).
  explicit Registry(std::string databasePath, std::string vfsName = {});
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  bool Usable();

  bool KeyExists(const KeyPath& key);
  // Creates the whole path when missing.
  bool CreateKey(const KeyPath& key);
  // The value, or nullopt when it or its key is missing. createKey creates the key path first.
  std::optional<Value> GetValue(const KeyPath& key, std::u16string_view name, bool createKey);
  // The value's kind and bytes handed to use as SQLite holds them, without a copy: for values
  // as long as a mailbox's UID list. False (use not called) when the value or its key is
  // missing; createKey creates the key path then, as GetValue does. The bytes live for the call.
  using ValueUse = std::function<void(ValueKind kind, std::string_view data)>;
  bool UseValue(const KeyPath& key, std::u16string_view name, bool createKey, const ValueUse& use);
  // SetValue of a value given as kind and bytes.
  bool SetValue(const KeyPath& key, std::u16string_view name, ValueKind kind, std::string_view data);
  // Creates the key path; returns false when the write failed. A value that already holds this
  // kind and data is left as it is (a transaction that changes nothing writes nothing to disk).
  bool SetValue(const KeyPath& key, std::u16string_view name, const Value& value);
  bool DeleteValue(const KeyPath& key, std::u16string_view name);
  // Deletes the key with all its values and subkeys; false when it did not exist. The parent
  // path is created first when createParent is set.
  bool DeleteKey(const KeyPath& key, bool createParent = false);
  // Names of the direct subkeys in registry order. createKey creates the key path first.
  std::vector<std::u16string> SubKeys(const KeyPath& key, bool createKey);
  std::vector<NamedValue> Values(const KeyPath& key);
  // The upper-cased names of the key's values (compare with text::ToUpper of a name).
  std::vector<std::u16string> FoldedValueNames(const KeyPath& key);
  // Inside parent (created when missing): when oldName exists and newName does not, copies
  // oldName's values and subkeys recursively to a new key newName and deletes oldName.
  // Returns whether newName was free before the call.
  bool MoveKey(const KeyPath& parent, std::u16string_view oldName, std::u16string_view newName);

  // Runs work inside one write transaction; the operations it calls join it. Commits when work
  // returns normally, rolls back when it throws (and rethrows). Returns false when the store is
  // unusable or the commit failed.
  bool Atomically(const std::function<void()>& work);
  // Runs work inside one read transaction, so that a series of reads costs one. When an
  // operation inside it must write while another process writes or has written since work's
  // first read, the read is abandoned and work runs again from the start in a write
  // transaction: work must leave its results only by assignment, so that running it twice
  // leaves what one run on the newer data would have left.
  bool Reading(const std::function<void()>& work);

 private:
  class Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace bf::store

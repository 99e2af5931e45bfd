#pragma once
// EngineStore: the engine's registry tree HKEY_CURRENT_USER\Software\Brindlefold\Ostrel.
//
// Every operation opens the tree, descends into key1 and then key2 (an empty name means "not
// given"), does its work and closes again; nothing is cached between calls. Every string is
// stored scrambled (ScrambleValue) and read back through UnscrambleValue; integers and date-times
// are stored plain. No operation reports an error to its caller: reads fall back to the empty
// text, 0 or the date-time 0, and failed writes leave the tree as it was. What the store could
// not do (a change that did not reach it, a read that could not look) is told here and nowhere
// else, in one line on standard error naming the store and the system's reason; each such line
// once per run, however many operations meet the same reason (a store that cannot be used at
// all, a file system that refuses every write). Replies and exit codes do not change.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/date_time.h"

namespace ostrel::store {

bool ValueExists(std::u16string_view name, std::u16string_view key1 = {}, std::u16string_view key2 = {});
std::u16string ReadString(std::u16string_view name, std::u16string_view key1 = {}, std::u16string_view key2 = {});
std::int32_t ReadInteger(std::u16string_view name, std::u16string_view key1 = {}, std::u16string_view key2 = {});
DateTime ReadFloat(std::u16string_view name, std::u16string_view key1 = {}, std::u16string_view key2 = {});
void WriteString(std::u16string_view name, std::u16string_view text, std::u16string_view key1 = {}, std::u16string_view key2 = {});
// Long values whose text is ASCII (the full UID list), given as one byte per unit: compared
// with the stored value and written piece by piece, without a whole copy in either form.
// StringIs: whether the value holds exactly this text, scrambled; a missing value does not.
bool StringIs(std::u16string_view name, std::string_view asciiText, std::u16string_view key1 = {},
              std::u16string_view key2 = {});
// ReadString for such values, as UTF-8 (ASCII stays one byte a unit; a lone surrogate, which no
// UTF-8 holds, becomes U+FFFD), read piece by piece, so that SQLite holds no whole copy beside
// ours; creates no key.
std::string ReadLongStringAsUtf8(std::u16string_view name, std::u16string_view key1 = {},
                                 std::u16string_view key2 = {});
// As WriteString: a value that already holds the text keeps its bytes.
void WriteAsciiString(std::u16string_view name, std::string_view asciiText, std::u16string_view key1 = {},
                      std::u16string_view key2 = {});
void WriteInteger(std::u16string_view name, std::int32_t number, std::u16string_view key1 = {}, std::u16string_view key2 = {});
void WriteFloat(std::u16string_view name, DateTime value, std::u16string_view key1 = {}, std::u16string_view key2 = {});
// Whether key1\key2 holds every one of the names; creates nothing.
bool ValuesExist(const std::vector<std::u16string_view>& names, std::u16string_view key1 = {},
                 std::u16string_view key2 = {});
bool DeleteKey(std::u16string_view key1, std::u16string_view key2 = {});
std::vector<std::u16string> ListSubKeys(std::u16string_view key1 = {}, std::u16string_view key2 = {});
bool MoveKey(std::u16string_view oldName, std::u16string_view newName, std::u16string_view key1 = {}, std::u16string_view key2 = {});

// Runs work as one transaction of the store (for test-and-set sequences between processes).
// The operations above called inside join it; when one of them fails, work ends there, nothing
// of it is kept, and the failure is told once. False then.
bool Atomically(const std::function<void()>& work);
// Runs a series of reads as one read transaction. work may be run twice (see
// Registry::Reading): it leaves its results by assignment.
bool Reading(const std::function<void()>& work);

}  // namespace ostrel::store

#include "engine/store/engine_store.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>

#include "platform/text/utf.h"

#include "engine/store/scramble.h"
#include "platform/store/registry.h"

namespace ostrel::store {

namespace {

using bf::store::KeyPath;
using bf::store::Move;
using bf::store::Presence;
using bf::store::Registry;
using bf::store::Removal;
using bf::store::Value;
using bf::store::ValueKind;

// HKEY_CURRENT_USER\Software\Brindlefold\Ostrel, then key1 and key2 where given.
KeyPath PathOf(std::u16string_view key1 = {}, std::u16string_view key2 = {}) {
  KeyPath path{u"Software", u"Brindlefold", u"Ostrel"};
  if (!key1.empty()) path.emplace_back(key1);
  if (!key2.empty()) path.emplace_back(key2);
  return path;
}

Registry& Tree() { return Registry::User(); }

// The one place the engine tells what the store could not do. A store that cannot be used, or
// a file system that refuses every write, fails many operations of a run for the same reason;
// one line says each reason once.
void Tell(const bf::Status& outcome) {
  if (outcome.ok()) return;
  static std::vector<std::string> told;
  if (std::find(told.begin(), told.end(), outcome.message()) != told.end()) return;
  told.push_back(outcome.message());
  std::fprintf(stderr, "%s\n", outcome.message().c_str());
  std::fflush(stderr);
}

// What a read found, or (told) the fallback when it could not look.
template <class T>
T Found(bf::Result<T> read, T fallback) {
  if (read.ok()) return std::move(read).value();
  Tell(read.status());
  return fallback;
}

// Hands the value's kind and bytes to use; false, with nothing used, when the value is missing
// or could not be read.
bool UseStored(std::u16string_view name, std::u16string_view key1, std::u16string_view key2, bool createKey,
               const Registry::ValueUse& use) {
  return Found(Tree().UseValue(PathOf(key1, key2), name, createKey, use), Presence::kMissing) == Presence::kPresent;
}

}  // namespace

bool ValueExists(std::u16string_view name, std::u16string_view key1, std::u16string_view key2) {
  return UseStored(name, key1, key2, false, [](ValueKind, std::string_view) {});
}

bool ValuesExist(const std::vector<std::u16string_view>& names, std::u16string_view key1, std::u16string_view key2) {
  const auto present = Found(Tree().FoldedValueNames(PathOf(key1, key2)), std::vector<std::u16string>());
  for (const auto name : names)
    if (std::find(present.begin(), present.end(), bf::text::ToUpper(name)) == present.end()) return false;
  return true;
}

std::u16string ReadString(std::u16string_view name, std::u16string_view key1, std::u16string_view key2) {
  std::u16string text;
  UseStored(name, key1, key2, true, [&](ValueKind kind, std::string_view data) {
    if (kind == ValueKind::String) text = UnscrambleBytes(data);
  });
  return text;
}

std::int32_t ReadInteger(std::u16string_view name, std::u16string_view key1, std::u16string_view key2) {
  std::int32_t number = 0;
  UseStored(name, key1, key2, true, [&](ValueKind kind, std::string_view data) {
    if (kind == ValueKind::Integer) number = Value{kind, std::string(data)}.AsInteger().value_or(0);
  });
  return number;
}

DateTime ReadFloat(std::u16string_view name, std::u16string_view key1, std::u16string_view key2) {
  double result = 0;
  UseStored(name, key1, key2, true, [&](ValueKind kind, std::string_view data) {
    if (kind == ValueKind::Binary && data.size() == sizeof result) std::memcpy(&result, data.data(), sizeof result);
  });
  return result;
}

// A value that already holds the text keeps its bytes: each scrambling draws a new key, so
// writing the same text again would change the stored value without changing what it says.
void WriteString(std::u16string_view name, std::u16string_view text, std::u16string_view key1, std::u16string_view key2) {
  const KeyPath path = PathOf(key1, key2);
  Tell(Tree().Atomically([&] {
    bool unchanged = false;
    UseStored(name, key1, key2, false, [&](ValueKind kind, std::string_view data) {
      unchanged = kind == ValueKind::String && AreScrambledBytesOf(data, text);
    });
    if (!unchanged) Tell(Tree().SetValue(path, name, ValueKind::String, ScrambledBytes(text)));
  }));
}

bool StringIs(std::u16string_view name, std::string_view asciiText, std::u16string_view key1, std::u16string_view key2) {
  std::optional<ScrambledAsciiComparison> comparison;
  const Presence found = Found(Tree().ReadValuePieces(
                                   PathOf(key1, key2), name,
                                   [&](ValueKind kind, std::size_t size) {
                                     comparison.emplace(asciiText);
                                     return kind == ValueKind::String && comparison->Expect(size);
                                   },
                                   [&](std::string_view piece) { return comparison->Take(piece); }),
                               Presence::kMissing);
  return found == Presence::kPresent && comparison && comparison->Same();
}

namespace {

// A long string value's text read piece by piece: begin gets the stored size, then onText each
// piece's share of the text, in order. Nothing for a missing value or one of another kind;
// false when the value could not be read (what was handed on then is not the text).
template <class OnBegin, class OnText>
bool ReadLongText(std::u16string_view name, std::u16string_view key1, std::u16string_view key2, OnBegin begin,
                  OnText onText) {
  std::optional<PieceUnscrambler> unscrambler;
  bf::Result<Presence> read = Tree().ReadValuePieces(
      PathOf(key1, key2), name,
      [&](ValueKind kind, std::size_t size) {
        if (kind != ValueKind::String) return false;
        unscrambler.emplace();
        begin(size);
        return true;
      },
      [&](std::string_view piece) {
        onText(unscrambler->Take(piece));
        return true;
      });
  if (read.ok()) return true;
  Tell(read.status());
  return false;
}

}  // namespace

std::string ReadLongStringAsUtf8(std::u16string_view name, std::u16string_view key1, std::u16string_view key2) {
  std::string text;
  // A surrogate pair cut between two pieces is put back together before it is converted.
  std::u16string pending;
  const bool read = ReadLongText(
      name, key1, key2, [&](std::size_t size) { text.clear(), pending.clear(), text.reserve(size / 2); },
      [&](std::u16string_view part) {
        pending += part;
        std::size_t whole = pending.size();
        if (whole > 0 && pending[whole - 1] >= 0xD800 && pending[whole - 1] <= 0xDBFF) --whole;
        text += bf::text::U8(std::u16string_view(pending).substr(0, whole));
        pending.erase(0, whole);
      });
  if (!read) return {};
  text += bf::text::U8(pending);
  return text;
}

namespace {

// The first bytes of a stored string value, where a scrambled one names its value key; nothing
// for a missing value, another kind or a shorter one.
std::optional<std::string> StoredHeader(std::u16string_view name, std::u16string_view key1, std::u16string_view key2) {
  std::optional<std::string> header;
  const Presence found = Found(Tree().ReadValuePieces(
                                   PathOf(key1, key2), name,
                                   [&](ValueKind kind, std::size_t size) {
                                     return kind == ValueKind::String && size >= kScrambledHeaderBytes;
                                   },
                                   [&](std::string_view piece) {
                                     header = std::string(piece.substr(0, kScrambledHeaderBytes));
                                     return false;
                                   }),
                               Presence::kMissing);
  if (found != Presence::kPresent || !header || header->size() != kScrambledHeaderBytes) return std::nullopt;
  return header;
}

}  // namespace

void WriteAsciiString(std::u16string_view name, std::string_view asciiText, std::u16string_view key1,
                      std::u16string_view key2) {
  Tell(Tree().Atomically([&] {
    if (StringIs(name, asciiText, key1, key2)) return;
    // Under the stored value's own key the unchanged parts of the text keep their stored bytes,
    // and the store, which keeps long values in chunks, writes only the chunks that changed: a
    // list that gained a few UIDs costs a few kilobytes, not its length. A fresh key would
    // change every byte.
    std::optional<ScrambledAscii> form;
    if (const auto header = StoredHeader(name, key1, key2)) form = ScrambledAscii::UnderStoredKey(asciiText, *header);
    if (!form) form.emplace(asciiText);
    Tell(Tree().SetValuePieces(PathOf(key1, key2), name, ValueKind::String, form->Size(),
                               [&](std::size_t offset, std::span<char> piece) { form->Fill(offset, piece); }));
  }));
}

void WriteInteger(std::u16string_view name, std::int32_t number, std::u16string_view key1, std::u16string_view key2) {
  Tell(Tree().SetValue(PathOf(key1, key2), name, Value::Integer(number)));
}

void WriteFloat(std::u16string_view name, DateTime value, std::u16string_view key1, std::u16string_view key2) {
  std::string bytes(sizeof value, '\0');
  std::memcpy(bytes.data(), &value, sizeof value);
  Tell(Tree().SetValue(PathOf(key1, key2), name, Value::Binary(std::move(bytes))));
}

bool DeleteKey(std::u16string_view key1, std::u16string_view key2) {
  if (key1.empty() && key2.empty()) return false;
  const auto removal = Tree().DeleteKey(PathOf(key1, key2), true);
  Tell(removal.status());
  return removal.ok() && *removal == Removal::kRemoved;
}

std::vector<std::u16string> ListSubKeys(std::u16string_view key1, std::u16string_view key2) {
  return Found(Tree().SubKeys(PathOf(key1, key2), true), std::vector<std::u16string>());
}

bool MoveKey(std::u16string_view oldName, std::u16string_view newName, std::u16string_view key1,
             std::u16string_view key2) {
  const auto move = Tree().MoveKey(PathOf(key1, key2), oldName, newName);
  Tell(move.status());
  return move.ok() && *move != Move::kTargetTaken;
}

bool Atomically(const std::function<void()>& work) {
  const bf::Status done = Tree().Atomically(work);
  Tell(done);
  return done.ok();
}

bool Reading(const std::function<void()>& work) {
  const bf::Status done = Tree().Reading(work);
  Tell(done);
  return done.ok();
}

}  // namespace ostrel::store

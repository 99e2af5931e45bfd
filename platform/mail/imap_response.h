#pragma once
// One IMAP server response as the parser delivers it (RFC 3501 §7).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bf::mail {

// An argument of a data response: atom, string (quoted or literal), NIL, or parenthesised list.
struct ImapValue {
  enum class Type { kAtom, kString, kNil, kList };
  Type type = Type::kAtom;
  std::string text;              // kAtom, kString
  std::vector<ImapValue> items;  // kList

  bool IsList() const { return type == Type::kList; }
  bool IsNil() const { return type == Type::kNil; }
  // An astring: atom or string.
  bool IsText() const { return type == Type::kAtom || type == Type::kString; }
  // An atom equal to word without regard to ASCII case.
  bool IsAtom(std::string_view word) const;
};

struct ImapResponse {
  enum class Kind { kUntagged, kTagged, kContinuation };
  Kind kind = Kind::kUntagged;
  std::string tag;         // kTagged
  bool hasNumber = false;  // "* 12 EXISTS", "* 3 FETCH (...)"
  std::uint32_t number = 0;
  std::string keyword;     // upper case: OK NO BAD PREAUTH BYE FETCH EXISTS LIST SEARCH ...
  // Status responses (OK, NO, BAD, PREAUTH, BYE) and continuations: the optional response code
  // "[CODE text]" and the human-readable text after it.
  std::string code;        // upper case, "" when none
  std::string codeText;    // what follows the code word inside the brackets
  std::string text;
  // Data responses: the arguments after the keyword.
  std::vector<ImapValue> arguments;

  bool IsStatus() const;
};

}  // namespace bf::mail

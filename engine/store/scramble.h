#pragma once
// Value scrambling and the list encoding used inside stored strings.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::store {

// Each UTF-16 unit c becomes (key - c - 1) mod 65536; only the key's low 16 bits act.
std::u16string ComplementCipher(std::u16string_view text, std::uint32_t key);
// Header "ENC" + four digits of a random per-value key (3000-7999) under the engine key,
// followed by the text under the per-value key.
std::u16string ScrambleValue(std::u16string_view text);
// Texts without the header pass through unchanged.
std::u16string UnscrambleValue(std::u16string_view stored);
// Whether stored is a whole scrambled form (header and body) of exactly this text.
bool IsScrambledText(std::u16string_view stored, std::u16string_view text);

// The same three on the stored form itself, UTF-16LE bytes, in one pass over one buffer: for
// lists as long as a mailbox, which would otherwise be copied several times over.
std::string ScrambledBytes(std::u16string_view text);
std::u16string UnscrambleBytes(std::string_view stored);
bool AreScrambledBytesOf(std::string_view stored, std::u16string_view text);

// TAB "bf%%_:" TAB
inline constexpr std::u16string_view ListSeparator = u"\tbf%%_:\t";
std::u16string JoinList(const std::vector<std::u16string>& items);
// The empty text gives no items; otherwise the pieces between separators, plus one final empty
// item when the text ends with a separator.
std::vector<std::u16string> SplitList(std::u16string_view text);
// The same items as views into text, for lists as long as a mailbox.
std::vector<std::u16string_view> SplitListViews(std::u16string_view text);
// Appends one item and its separator, the way JoinList writes it.
void AppendListItem(std::u16string& list, std::u16string_view item);

}  // namespace ostrel::store

#pragma once
// Windows-1252, the single-byte code page of every file and reply the gadget reads.
#include <string>
#include <string_view>

namespace bf::text {

// Characters Windows-1252 cannot hold become "?".
std::string ToCp1252(std::u16string_view text);
std::u16string FromCp1252(std::string_view bytes);
// The same into out, which has room for bytes.size() units (one per byte).
void FromCp1252Into(std::string_view bytes, char16_t* out);
// The same for UTF-8 text on either side.
std::string Utf8ToCp1252(std::string_view utf8);
std::string Cp1252ToUtf8(std::string_view bytes);

// The reply rule of the engine's standard output: each UTF-16 unit becomes its low eight bits.
std::string LowBytes(std::u16string_view text);

}  // namespace bf::text

#pragma once
// Numbers as texts. Operands (ports, counts, identifiers) are read leniently: callers pass
// whatever their settings hold, and a text that is not quite a number still means its leading
// part. Replies and files write numbers in decimal without leading zeros.
#include <cstdint>
#include <string>
#include <string_view>

namespace ostrel::accounts {

// Leading spaces and one sign are allowed; digits are decimal, or hexadecimal after "$" or "0x".
// The value of the valid leading part is returned, 0 when there is none. A digit that would take
// the value out of the signed 32-bit range ends the valid part (hexadecimal may use all 32 bits).
std::int32_t ReadLenientInteger(std::u16string_view text);

std::u16string DecimalText(std::int64_t value);

}  // namespace ostrel::accounts

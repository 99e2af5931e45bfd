#pragma once
// MD5 (RFC 1321), for message digests. Small and self-contained so that computing a digest
// loads no cryptographic library; MD5 here names messages, it protects nothing.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bf::mail {

std::array<std::uint8_t, 16> Md5(std::string_view bytes);
// 32 upper-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

}  // namespace bf::mail

#pragma once
// The key by which callers name a message: MD5 of the UTF-16LE bytes of its Uid entry followed
// by the installation's hashing key, as 32 upper-case hexadecimal digits. The same UID gives the
// same digest in every run; for POP3 the message number is part of the entry, so it changes
// when the number does.
#include <string>
#include <string_view>

namespace ostrel::checking {

std::u16string MessageDigest(std::u16string_view uid);

}  // namespace ostrel::checking

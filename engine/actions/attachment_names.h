#pragma once
// File names for attachments. The name comes from whoever sent the message, so it is reduced to
// a plain file name before it meets the file system: no folders, no "." or "..", no control
// characters, never empty, not longer than a file system takes. Whatever the message says, an
// attachment lands inside the folder it is saved to.
#include <functional>
#include <string>
#include <string_view>

#include "platform/mail/mime_message.h"

namespace ostrel::actions {

// Longest name we write: ext4 and most others stop at 255 bytes, and a number prefix may follow.
inline constexpr std::size_t kMaxAttachmentNameBytes = 200;

// The part's file name as a plain UTF-8 file name; "attachment<number>.dat" when nothing
// usable is left of it.
std::string AttachmentFileName(const bf::mail::MessagePart& part);

// name itself when folder + name is free, else k + "_" + name for the smallest k = 1, 2, ...
// that is free. exists answers for a full path.
std::string NumberedName(const std::string& folder, const std::string& name,
                         const std::function<bool(const std::string&)>& exists);
// The same against the file system.
bool PathExists(const std::string& path);

}  // namespace ostrel::actions

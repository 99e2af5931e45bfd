#pragma once
// The MIME half of the mail layer. GMime brings glib, gio, gpgme and more with it, so it lives
// in a part of its own (ostrel_mime.so) beside the mail part, opened the first time a header is
// decoded or a message flattened: a session that decodes nothing never loads it.
#include <string>
#include <string_view>

#include "platform/mail/mail_status.h"
#include "platform/mail/mime_message.h"

namespace bf::mail {

inline constexpr const char* kMimePartFile = "ostrel_mime.so";
inline constexpr const char* kMimePartEntry = "bf_mime_layer_v1";

class MimeLayer {
 public:
  virtual Result<MessageHeader> DecodeHeaders(std::string_view message) = 0;
  virtual Result<FlattenedMessage> FlattenMessage(std::string_view message) = 0;

 protected:
  ~MimeLayer() = default;  // the part owns its one instance for the life of the process
};

// Opens ostrel_mime.so from the folder of the code calling it (the mail part) on first use and
// remembers the outcome; a failure says why it is missing or broken.
Result<MimeLayer*> MimePart();

// The layer inside ostrel_mime.so.
MimeLayer& BuiltInMimeLayer();

}  // namespace bf::mail

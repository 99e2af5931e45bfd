#pragma once
// The mail layer as the engine sees it. The implementation lives in the loadable part
// ostrel_mail.so beside the engine (with its TLS half in ostrel_tls.so and its MIME half in
// ostrel_mime.so), so that commands which need no mail do not pay for loading those libraries.
// This header and the loader link nothing heavy.
#include <memory>
#include <string>
#include <string_view>

#include "platform/mail/imap_client.h"
#include "platform/mail/mail_status.h"
#include "platform/mail/mime_message.h"
#include "platform/mail/pop3_client.h"

namespace bf::mail {

// File name of the part and its one exported C function (returns MailLayer*). The version in
// the name keeps an engine from calling a part built for another interface.
inline constexpr const char* kMailPartFile = "ostrel_mail.so";
inline constexpr const char* kMailPartEntry = "bf_mail_layer_v4";

class MailLayer {
 public:
  // Clients start Disconnected; nothing touches the network or TLS until Connect.
  virtual std::unique_ptr<ImapClient> NewImapClient() = 0;
  virtual std::unique_ptr<Pop3Client> NewPop3Client() = 0;
  // Header fields of a message (a header block alone is enough).
  virtual Result<MessageHeader> DecodeHeaders(std::string_view message) = 0;
  // The whole message as ordered text and attachment parts; the same bytes give the same list.
  virtual Result<FlattenedMessage> FlattenMessage(std::string_view message) = 0;
  // MD5 (RFC 1321) of bytes as 32 upper-case hexadecimal digits.
  virtual std::string Md5Hex(std::string_view bytes) = 0;

 protected:
  ~MailLayer() = default;  // the part owns its one instance for the life of the process
};

// Opens the part on first use; a failure says why it is missing or broken.
Result<MailLayer*> Layer();

}  // namespace bf::mail

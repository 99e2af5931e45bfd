// The one MailLayer object of the mail part.
#include "platform/mail/mail_clients.h"
#include "platform/mail/mail_layer.h"
#include "platform/mail/mime_decoder.h"

namespace bf::mail {
namespace {

class MailLayerImpl final : public MailLayer {
 public:
  std::unique_ptr<ImapClient> NewImapClient() override { return NewImapSession(); }
  std::unique_ptr<Pop3Client> NewPop3Client() override { return NewPop3Session(); }
  Result<MessageHeader> DecodeHeaders(std::string_view message) override { return DecodeMessageHeader(message); }
  Result<FlattenedMessage> FlattenMessage(std::string_view message) override { return FlattenMimeMessage(message); }
  std::string Md5Hex(std::string_view bytes) override { return Md5UpperHex(bytes); }
};

}  // namespace

MailLayer& BuiltInMailLayer() {
  static MailLayerImpl layer;  // lives as long as the process; the part is never unloaded
  return layer;
}

}  // namespace bf::mail

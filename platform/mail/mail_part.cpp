// The one MailLayer object of the mail part. A plain header is read here; other decoding is
// handed to the MIME part, opened on the first decode that needs it; digests need no part at all.
#include "platform/mail/mail_clients.h"
#include "platform/mail/mail_layer.h"
#include "platform/mail/md5.h"
#include "platform/mail/mime_part.h"
#include "platform/mail/plain_header.h"

namespace bf::mail {
namespace {

Status MimePartMissing(const std::string& why) { return {ErrorKind::kLocal, "MIME part not loaded: " + why}; }

class MailLayerImpl final : public MailLayer {
 public:
  std::unique_ptr<ImapClient> NewImapClient() override { return NewImapSession(); }
  std::unique_ptr<Pop3Client> NewPop3Client() override { return NewPop3Session(); }
  Result<MessageHeader> DecodeHeaders(std::string_view message) override {
    if (std::optional<MessageHeader> plain = DecodePlainHeader(message)) return std::move(*plain);
    const Result<MimeLayer*> mime = MimePart();
    if (!mime) return MimePartMissing(mime.message());
    return (*mime)->DecodeHeaders(message);
  }
  Result<FlattenedMessage> FlattenMessage(std::string_view message) override {
    const Result<MimeLayer*> mime = MimePart();
    if (!mime) return MimePartMissing(mime.message());
    return (*mime)->FlattenMessage(message);
  }
  std::string Md5Hex(std::string_view bytes) override { return bf::mail::Md5Hex(bytes); }
};

}  // namespace

MailLayer& BuiltInMailLayer() {
  static MailLayerImpl layer;  // lives as long as the process; the part is never unloaded
  return layer;
}

}  // namespace bf::mail

// The one MimeLayer object of the MIME part.
#include "platform/mail/mime_part.h"

#include "platform/mail/mime_decoder.h"

namespace bf::mail {
namespace {

class MimeLayerImpl final : public MimeLayer {
 public:
  Result<MessageHeader> DecodeHeaders(std::string_view message) override { return DecodeMessageHeader(message); }
  Result<FlattenedMessage> FlattenMessage(std::string_view message) override { return FlattenMimeMessage(message); }
};

}  // namespace

MimeLayer& BuiltInMimeLayer() {
  static MimeLayerImpl layer;  // lives as long as the process; the part is never unloaded
  return layer;
}

}  // namespace bf::mail

// The built part as the engine loads it: one exported function, a working layer behind it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/mail/mail_layer.h"

namespace bf::mail {
namespace {

TEST(MailPart, ExportsTheLayerEntry) {
  void* part = ::dlopen(BF_MAIL_PART_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(part, nullptr) << ::dlerror();
  auto entry = reinterpret_cast<MailLayer* (*)()>(::dlsym(part, kMailPartEntry));
  ASSERT_NE(entry, nullptr) << ::dlerror();
  MailLayer* layer = entry();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(entry(), layer) << "one layer object per process";

  EXPECT_EQ(layer->Md5Hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
  Result<MessageHeader> header = layer->DecodeHeaders("Subject: =?UTF-8?Q?caf=C3=A9?=\r\n\r\n");
  ASSERT_TRUE(header.ok());
  EXPECT_EQ(header->subject, u"café");  // through the MIME part beside this one
  Result<FlattenedMessage> flattened = layer->FlattenMessage("Subject: x\r\n\r\nbody\r\n");
  ASSERT_TRUE(flattened.ok());
  EXPECT_EQ(flattened->body, u"body\r\n");
  std::unique_ptr<ImapClient> imap = layer->NewImapClient();
  std::unique_ptr<Pop3Client> pop3 = layer->NewPop3Client();
  EXPECT_FALSE(imap->IsConnected());
  EXPECT_FALSE(pop3->IsConnected());
  EXPECT_EQ(imap->Login("user", Secret("pw")).kind(), ErrorKind::kLocal);
}

}  // namespace
}  // namespace bf::mail

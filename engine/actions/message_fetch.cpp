#include "engine/actions/message_fetch.h"

#include "engine/actions/action_support.h"
#include "engine/checking/mail_clients.h"
#include "engine/checking/uid_matching.h"
#include "platform/text/utf.h"

namespace ostrel::actions {

namespace {

bool FetchImap(bf::mail::ImapClient& imap, std::u16string_view uid,
               const std::function<void(std::string_view)>& use) {
  const auto number = ImapUidNumber(uid);
  if (!number) return false;
  auto fetched = imap.Fetch(bf::mail::MessageSet::Uid(*number), bf::mail::kFetchMessage);
  if (!fetched) return false;
  for (const auto& message : *fetched) {
    if (message.uid != *number) continue;
    use(message.message);
    return true;
  }
  return false;
}

bool FetchPop3(bf::mail::Pop3Client& pop3, std::u16string_view uid,
               const std::function<void(std::string_view)>& use) {
  auto lines = pop3.Uidl();
  if (!lines) return false;
  bool found = false;
  for (const auto& line : *lines) {
    if (!checking::UidMatch(bf::text::U16(line.line), uid)) continue;
    auto message = pop3.Retr(line.number);
    if (!message) return false;
    use(*message);
    found = true;
  }
  return found;
}

}  // namespace

bool FetchRecordedMessage(run::Run& run, const accounts::TServerParams& params, std::u16string_view uid,
                          const std::function<void(std::string_view message)>& use) {
  if (params.Protocol == accounts::kProtocolImap) {
    auto* imap = checking::ImapClientOf(run);
    return imap && FetchImap(*imap, uid, use);
  }
  if (params.Protocol == accounts::kProtocolPop3) {
    auto* pop3 = checking::Pop3ClientOf(run);
    return pop3 && FetchPop3(*pop3, uid, use);
  }
  return false;
}

}  // namespace ostrel::actions

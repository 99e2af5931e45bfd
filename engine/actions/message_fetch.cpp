#include "engine/actions/message_fetch.h"

#include "engine/actions/action_support.h"
#include "engine/checking/mail_clients.h"
#include "engine/checking/uid_matching.h"
#include "platform/text/utf.h"

namespace ostrel::actions {

namespace {

bf::Status NotOnTheServer() { return {bf::ErrorKind::kRefused, "the message is no longer on the server"}; }

bf::Status FetchImap(bf::mail::ImapClient& imap, std::u16string_view uid,
                     const std::function<void(std::string_view)>& use) {
  const auto number = ImapUidNumber(uid);
  if (!number) return NotAnImapUid(uid);
  auto fetched = imap.Fetch(bf::mail::MessageSet::Uid(*number), bf::mail::kFetchMessage);
  if (!fetched) return fetched.status();
  for (const auto& message : *fetched) {
    if (message.uid != *number) continue;
    use(message.message);
    return {};
  }
  return NotOnTheServer();
}

bf::Status FetchPop3(bf::mail::Pop3Client& pop3, std::u16string_view uid,
                     const std::function<void(std::string_view)>& use) {
  auto lines = pop3.Uidl();
  if (!lines) return lines.status();
  bool found = false;
  for (const auto& line : *lines) {
    if (!checking::UidMatch(bf::text::U16(line.line), uid)) continue;
    auto message = pop3.Retr(line.number);
    if (!message) return message.status();
    use(*message);
    found = true;
  }
  return found ? bf::Status() : NotOnTheServer();
}

}  // namespace

bf::Status FetchRecordedMessage(run::Run& run, const accounts::TServerParams& params, std::u16string_view uid,
                                const std::function<void(std::string_view message)>& use) {
  if (params.Protocol == accounts::kProtocolImap) {
    if (auto* imap = checking::ImapClientOf(run)) return FetchImap(*imap, uid, use);
  } else if (params.Protocol == accounts::kProtocolPop3) {
    if (auto* pop3 = checking::Pop3ClientOf(run)) return FetchPop3(*pop3, uid, use);
  }
  return NoMailClient();
}

}  // namespace ostrel::actions

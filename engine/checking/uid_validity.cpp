#include "engine/checking/uid_validity.h"

#include "engine/accounts/account_records.h"
#include "engine/accounts/number_text.h"
#include "engine/checking/mail_clients.h"
#include "engine/store/engine_store.h"
#include "platform/text/utf.h"

namespace ostrel::checking {

std::u16string UidValidityText(const bf::mail::MailboxStatus& selected) {
  // RFC 3501 makes it a non-zero number; the client keeps 0 for "none sent".
  return selected.uidValidity == 0 ? std::u16string() : accounts::DecimalText(selected.uidValidity);
}

bool ListsAreOfMailbox(std::u16string_view recorded, std::u16string_view selected) {
  return recorded.empty() || recorded == selected;
}

bf::Status CheckRecordedMailbox(run::Run& run, std::u16string_view account) {
  const bf::mail::ImapClient* imap = ImapClientOf(run);
  if (!imap) return bf::Status();
  const std::u16string recorded = store::ReadString(kUidValidityValue, accounts::kServerList, account);
  const std::u16string selected = UidValidityText(imap->Selected());
  if (ListsAreOfMailbox(recorded, selected)) return bf::Status();
  return bf::Status(bf::ErrorKind::kRefused,
                    "The mailbox of account " + bf::text::U8(account) + " was rebuilt on the server (UIDVALIDITY " +
                        (selected.empty() ? std::string("none") : bf::text::U8(selected)) + ", the recorded messages' " +
                        bf::text::U8(recorded) + "): no recorded message is acted on until the next check.");
}

}  // namespace ostrel::checking

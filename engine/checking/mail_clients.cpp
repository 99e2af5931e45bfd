#include "engine/checking/mail_clients.h"

namespace ostrel::checking {

bf::mail::ImapClient* ImapClientOf(run::Run& run) {
  if (!run.imap && !run.mailClientsReleased) {
    if (const auto layer = bf::mail::Layer()) run.imap = (*layer)->NewImapClient();
  }
  return run.imap.get();
}

bf::mail::Pop3Client* Pop3ClientOf(run::Run& run) {
  if (!run.pop3 && !run.mailClientsReleased) {
    if (const auto layer = bf::mail::Layer()) run.pop3 = (*layer)->NewPop3Client();
  }
  return run.pop3.get();
}

}  // namespace ostrel::checking

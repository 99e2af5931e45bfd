#pragma once
// A check's connection, opened while the check commits the account's busy mark. The server's
// greeting (and the TLS handshake) are often the longest waits of a check: a connection begun
// before that commit, in a thread of its own, has them overlap it.
//
// The thread does nothing but connect the run's client for the account's protocol; the run's
// store and everything else stay with the caller. ConnectAccount takes the connection when it
// goes where the account still points (another engine may have changed the account meanwhile);
// one nobody takes is closed.
#include <optional>
#include <string_view>
#include <thread>

#include "engine/accounts/account_records.h"
#include "engine/run/run.h"
#include "platform/mail/mail_endpoint.h"
#include "platform/mail/mail_status.h"

namespace ostrel::checking {

class ConnectionAhead {
 public:
  // Starts connecting for the account; does nothing for an account that does not exist, is
  // being checked already (its busy mark will not be had), or names no mail protocol.
  ConnectionAhead(run::Run& run, std::u16string_view account);
  // Waits for the connect to end; closes a connection nobody took.
  ~ConnectionAhead();
  ConnectionAhead(const ConnectionAhead&) = delete;
  ConnectionAhead& operator=(const ConnectionAhead&) = delete;

  // The outcome of the connect, once it is over, when it was begun for this protocol and
  // endpoint; nothing when it was not (and then its connection is closed).
  std::optional<bf::mail::Status> Take(const accounts::TServerParams& params, const bf::mail::Endpoint& endpoint);

 private:
  void Close();

  run::Run& m_run;
  std::u16string m_protocol;
  bf::mail::Endpoint m_endpoint;
  std::thread m_connecting;
  bf::mail::Status m_connected;
  bool m_taken = false;
};

}  // namespace ostrel::checking

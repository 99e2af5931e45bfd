#include "engine/checking/connection_ahead.h"

#include "engine/checking/account_status.h"
#include "engine/checking/connect_account.h"
#include "engine/checking/mail_clients.h"
#include "engine/store/engine_store.h"

namespace ostrel::checking {

namespace {

// The timeouts and deadline that EndpointOf also sets are left out, so a difference in them does
// not reject a connection.
bool SameEndpoint(const bf::mail::Endpoint& a, const bf::mail::Endpoint& b) {
  return a.host == b.host && a.port == b.port && a.implicitTls == b.implicitTls && a.startTls == b.startTls &&
         a.caFile == b.caFile;
}

}  // namespace

ConnectionAhead::ConnectionAhead(run::Run& run, std::u16string_view account) : m_run(run) {
  accounts::TServerParams params;
  bool wanted = false;
  store::Reading([&] {
    if (!accounts::AccountExists(account)) return;
    if (store::ReadInteger(u"Status", accounts::kServerList, account) == kStatusChecking) return;
    params = accounts::ReadAccount(account);
    wanted = true;
  });
  if (!wanted) return;
  // The client is made here, on the caller's side; the thread only connects it.
  bf::mail::ImapClient* imap = params.Protocol == accounts::kProtocolImap ? ImapClientOf(run) : nullptr;
  bf::mail::Pop3Client* pop3 = params.Protocol == accounts::kProtocolPop3 ? Pop3ClientOf(run) : nullptr;
  if (!imap && !pop3) return;
  m_protocol = params.Protocol;
  m_endpoint = EndpointOf(run, params);
  try {
    // Connect closes whatever connection the client still had.
    m_connecting = std::thread(
        [this, imap, pop3] { m_connected = imap ? imap->Connect(m_endpoint) : pop3->Connect(m_endpoint); });
  } catch (const std::system_error&) {
    // No thread to be had: the check connects when it gets there, as it would anyway.
    m_protocol.clear();
  }
}

ConnectionAhead::~ConnectionAhead() {
  // The thread uses this object, and destroying a joinable std::thread ends the program.
  if (m_connecting.joinable()) m_connecting.join();
  if (!m_taken) Close();
}

std::optional<bf::mail::Status> ConnectionAhead::Take(const accounts::TServerParams& params,
                                                      const bf::mail::Endpoint& endpoint) {
  if (m_connecting.joinable()) m_connecting.join();
  if (m_protocol.empty() || m_taken) return std::nullopt;
  // If the port went from 143 to 993 meanwhile, the old connection is closed and the caller gets
  // nothing.
  if (params.Protocol != m_protocol || !SameEndpoint(endpoint, m_endpoint)) {
    Close();
    return std::nullopt;
  }
  // A failed connect counts as taken too: its status is returned, not nullopt.
  m_taken = true;
  return m_connected;
}

void ConnectionAhead::Close() {
  if (m_protocol.empty()) return;
  if (m_protocol == accounts::kProtocolImap) {
    if (auto* imap = ImapClientOf(m_run)) imap->Disconnect();
  } else if (auto* pop3 = Pop3ClientOf(m_run)) {
    pop3->Disconnect();
  }
  // Makes a second Close, as from the destructor after a mismatch, do nothing.
  m_protocol.clear();
}

}  // namespace ostrel::checking

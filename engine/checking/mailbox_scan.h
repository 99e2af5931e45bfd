#pragma once
// The mailbox scan: counts the messages of a connected account, works out how many are new
// since the last scan, and records the newest RetrieveCount messages (UID, digest, header
// fields) in the account's stored lists.
//
// Headers already recorded by the previous scan are taken from the stored lists; only messages
// missing there cost a header fetch. The server is asked in a handful of commands whatever the
// mailbox size: IMAP4 one FETCH of UID, FLAGS and RFC822.SIZE for all messages (the unseen
// count comes from the flags) and one UID FETCH of the new headers; POP3 one STAT, LIST and
// UIDL and a TOP per new recorded message, all sent together to a server that pipelines.
// An IMAP4 server with CONDSTORE is spared the walk through the whole mailbox when the state
// kept from the last scan shows what changed (see mailbox_sync.h): nothing, or only new
// messages and flags, which the newest messages and one unread count settle.
//
// Writes happen only while the account exists. A failure part-way leaves what was already
// written (NewItemsCount, MailBoxSize) and never touches the stored lists, which are replaced
// as a whole at the end.
#include <functional>
#include <string_view>

#include "engine/accounts/account_records.h"
#include "engine/run/run.h"
#include "platform/base/status.h"

namespace ostrel::checking {

// Needs the protocol's client connected by ConnectAccount; disconnects it once the scan has begun
// (an account gone before that fails at once). A failure says why: the client's reason, or the
// answer that did not fit the mailbox. alongResults writes what the caller
// records of a scan that worked; it runs in the transaction that stores the scan's results, so
// that another engine sees both or neither, and the check commits once at its end.
bf::Status ScanMailbox(run::Run& run, std::u16string_view account, const accounts::TServerParams& params,
                       const std::function<void()>& alongResults);

}  // namespace ostrel::checking

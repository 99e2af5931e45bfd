#pragma once
// Fetching a whole recorded message again: IMAP4 by UID; POP3 by RETR of every message whose
// unique-id line matches the stored one (numbers shift when another client deletes mail).
#include <functional>
#include <string_view>

#include "engine/accounts/account_records.h"
#include "engine/run/run.h"
#include "platform/base/status.h"

namespace ostrel::actions {

// Calls use once per fetched copy with the raw message bytes. The reason when the server could
// not be asked or holds no such message. Needs the account's client connected; leaves it connected.
bf::Status FetchRecordedMessage(run::Run& run, const accounts::TServerParams& params, std::u16string_view uid,
                                const std::function<void(std::string_view message)>& use);

}  // namespace ostrel::actions

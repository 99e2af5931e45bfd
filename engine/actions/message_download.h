#pragma once
// GETMAIL's download: the message fetched again and turned into the two preview files in the
// temp folder beside the engine, "a" + digest (the attachment list) and "b" + digest (the
// preview lines). Progress: "3" fetched, "4" lines prepared, "5" list written, "6" complete.
#include <string_view>

#include "engine/accounts/account_records.h"
#include "engine/run/run.h"
#include "platform/base/status.h"

namespace ostrel::actions {

// Needs the account's client connected; ends the session in every case. The reason when the
// fetch or the decoding failed; a file that cannot be written does not stop the download.
bf::Status DownloadMessage(run::Run& run, std::u16string_view account, std::u16string_view uid,
                           const accounts::TServerParams& params, std::u16string_view digest);

// The file names of the preview files of a message: "a" or "b" followed by the digest. Empty
// when the digest would not make a plain file name.
std::string PreviewFileName(char prefix, std::u16string_view digest);

}  // namespace ostrel::actions

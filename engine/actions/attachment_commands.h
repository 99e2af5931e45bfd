#pragma once
// Opening and saving the attachments of a recorded message. The message is fetched again and
// decoded as for the preview, so part numbers are those the attachment list showed. Viewing
// saves the part into the temp folder beside the engine and hands that file to the desktop's
// open action; saving asks where (one file: the save dialog; all: a folder). Nothing is replied.
#include <string>
#include <string_view>

#include "engine/accounts/account_records.h"
#include "engine/run/run.h"

namespace ostrel::actions {

enum class AttachmentMode { kView, kSave };

// which: a part number as decimal text, or "all".
inline constexpr std::u16string_view kAllAttachments = u"all";

void AttachmentCommand(run::Run& run, std::u16string_view identifier, std::u16string_view digest,
                       AttachmentMode mode, std::u16string_view which);

// The current user's documents folder (the XDG one, else the home folder), with a trailing "/".
std::string MyDocumentsFolder();

// Needs the account's client connected; ends the session in every case.
void ExtractAttachments(run::Run& run, std::u16string_view uid, AttachmentMode mode, std::u16string_view which,
                        const accounts::TServerParams& params);

}  // namespace ostrel::actions

#pragma once
// Message actions: flags, deletion, download, attachments, server test, folders, mail program.
#include "engine/run/run.h"

namespace ostrel::actions {

void RunTestServer(run::Run& run);
void RunGetImapFolders(run::Run& run);
void RunListImapFolders(run::Run& run);
void RunGetMail(run::Run& run);
void RunViewAttachment(run::Run& run);
void RunSaveAttachment(run::Run& run);
void RunViewAttachmentAll(run::Run& run);
void RunSaveAttachmentAll(run::Run& run);
void RunSetRead(run::Run& run);
void RunSetUnread(run::Run& run);
void RunDeleteMail(run::Run& run);
void RunPurge(run::Run& run);
void RunClient(run::Run& run);

}  // namespace ostrel::actions

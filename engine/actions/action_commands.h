#pragma once
// Message actions: flags, deletion, download, attachments, server test, folders, mail program.
#include "engine/frame/run.h"

namespace ostrel::actions {

void RunTestServer(frame::Run& run);
void RunGetImapFolders(frame::Run& run);
void RunListImapFolders(frame::Run& run);
void RunGetMail(frame::Run& run);
void RunViewAttachment(frame::Run& run);
void RunSaveAttachment(frame::Run& run);
void RunViewAttachmentAll(frame::Run& run);
void RunSaveAttachmentAll(frame::Run& run);
void RunSetRead(frame::Run& run);
void RunSetUnread(frame::Run& run);
void RunDeleteMail(frame::Run& run);
void RunPurge(frame::Run& run);
void RunClient(frame::Run& run);

}  // namespace ostrel::actions

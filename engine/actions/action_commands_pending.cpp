// Commands of this subsystem that are recognised but do no work yet.
#include "engine/actions/action_commands.h"

namespace ostrel::actions {

void RunTestServer(frame::Run&) {}
void RunGetImapFolders(frame::Run&) {}
void RunListImapFolders(frame::Run&) {}
void RunGetMail(frame::Run&) {}
void RunViewAttachment(frame::Run&) {}
void RunSaveAttachment(frame::Run&) {}
void RunViewAttachmentAll(frame::Run&) {}
void RunSaveAttachmentAll(frame::Run&) {}
void RunSetRead(frame::Run&) {}
void RunSetUnread(frame::Run&) {}
void RunDeleteMail(frame::Run&) {}
void RunPurge(frame::Run&) {}
void RunClient(frame::Run&) {}

}  // namespace ostrel::actions

#pragma once
// The run's two mail clients, made through the mail layer when a command first needs one. After
// ReleaseMailClients nothing makes them again in that run.
#include "engine/run/run.h"
#include "platform/mail/mail_layer.h"

namespace ostrel::checking {

// Null when the clients were released or the mail layer cannot be loaded.
bf::mail::ImapClient* ImapClientOf(run::Run& run);
bf::mail::Pop3Client* Pop3ClientOf(run::Run& run);

}  // namespace ostrel::checking

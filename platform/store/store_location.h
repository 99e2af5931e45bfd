#pragma once
// Where the current user's store lives, and whether that place may be used.
//
// The store holds mail passwords, so its place must be one no other local user can reach:
// the home folder comes from the user database when HOME gives none, and a store folder or
// file another user could have made, replaced or changed is refused before anything is read
// from it or written into it (a folder created on the way counts as written).
#include <string>

#include "platform/base/status.h"

namespace bf::store {

// $XDG_CONFIG_HOME/brindlefold/registry.sqlite3 when XDG_CONFIG_HOME is an absolute path,
// else <home>/.config/brindlefold/registry.sqlite3; empty when no home folder is known.
std::string UserStorePath();

// Why UserStorePath() found no home folder, naming what is missing and what to set.
std::string MissingHomeReason();

// Makes the folders missing on the way to the store file at path (0700), but only below
// folders that are safe to create in, then checks the whole place: the folders above the store
// belong to the user or root and others may not write to them (unless sticky); the store's
// own folder and file (when it exists) belong to the user, nobody else may write to them, and
// the file is a plain file. A failure's message is the reason the place may not be used;
// nothing is created when the reason is found before creating.
bf::Status PrepareStoreFolder(const std::string& path);

}  // namespace bf::store

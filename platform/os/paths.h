#pragma once
// Where things are on this system.
#include <string>
#include <string_view>

#include "platform/base/status.h"

namespace bf::os {

// The folder holding the running program, with a trailing "/", from /proc/self/exe. A failure
// when that cannot be read (no /proc, a path too long): no relative folder stands in for it.
Result<std::string> ProgramFolder();
// $XDG_CONFIG_HOME, else $HOME/.config.
std::string ConfigHome();
// $XDG_DATA_HOME, else $HOME/.local/share.
std::string DataHome();
// $XDG_STATE_HOME, else $HOME/.local/state.
std::string StateHome();
// The XDG documents folder (XDG_DOCUMENTS_DIR of user-dirs.dirs), else $HOME.
std::string DocumentsFolder();
std::string HomeFolder();

// Creates the folder and its parents; mode applies to folders it creates. A failure names the
// folder that could not be made.
Status MakeFolders(const std::string& path, unsigned mode = 0755);
// The same for a folder only its user may enter (0700): one found wider open that belongs to
// the user is narrowed. A failure when the folder is missing, not the user's, or still open to
// others.
Status MakePrivateFolder(const std::string& path);

// The last path component, cut to a plain file name: no folders, no "." or "..", no control
// characters. Empty when nothing usable is left.
std::string PlainFileName(std::string_view name);

// Files made on Windows are found there whatever the letter case they are named in.
// The name of folder's entry called name, or else of the one whose name differs from it only in
// ASCII letter case (the smallest such name when there are several); empty when there is none.
// folder ends with "/" (empty: the current folder).
std::string EntryIgnoringCase(const std::string& folder, std::string_view name);
// An existing path matched the same way one component at a time ("." and ".." as they stand);
// empty when a component matches nothing.
std::string PathIgnoringCase(std::string_view path);

}  // namespace bf::os

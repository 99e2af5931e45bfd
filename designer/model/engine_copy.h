#pragma once
// Where the designer runs its engine from.
//
// The engine writes the backgrounds it builds beside itself (engine/default.png), so the designer
// needs an engine in a folder it may write. A build tree or a per-user installation has one:
// the designer's own engine/ folder. An installation for all users does not; the designer then
// keeps a private copy per user, made from the installed engine on first use and refreshed
// whenever the installed engine is newer than the copy (the rule the gadget upgrade follows), so
// that two designers, or two renders in turn, never read each other's stale picture.
#include <QString>

namespace kestrine::document {

// The per-user folder the private copy lives in: ${XDG_DATA_HOME:-~/.local/share}/brindlefold/
// kestrine/engine/.
QString PrivateEngineFolder();

// Copies every file of the installed engine folder (its program, loadable parts, data files and
// settings; no generated picture) into copyFolder when the installed program is newer than the
// copy's (a missing copy counts as 1 January 1900), each file written beside its target and
// renamed, and gives the copied program the installed one's time. False when a file could not be
// copied; the copy is then not used.
bool RefreshEngineCopy(const QString& installedFolder, const QString& copyFolder);

// The engine folder to run, with a trailing "/": designerFolder + "engine/" when a file can be
// created there, else the private copy (refreshed first). Decided once per designer folder.
QString EngineFolder(const QString& designerFolder);

}  // namespace kestrine::document

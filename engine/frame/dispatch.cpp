/*
 * Maps a command word to the function that carries it out. A constant table pairs each word with a
 * handler from the account, action, checking, theme or store commands, and FindCommand scans it
 * from the top. It only returns the handler; the engine start calls it with the run and deals with
 * whatever it throws. Adding a command takes a handler of type void(Run&) and one row in the
 * table.
 */
#include "engine/frame/dispatch.h"

#include <array>

#include "engine/accounts/account_commands.h"
#include "engine/actions/action_commands.h"
#include "engine/checking/checking_commands.h"
#include "engine/frame/store_commands.h"
#include "engine/themes/theme_commands.h"

namespace ostrel::frame {

namespace {

// Tested in this order, each against the whole word.
constexpr std::array kCommands = {
    Command{"UPDATESERVER", accounts::RunUpdateServer},
    Command{"ADDSERVER", accounts::RunAddServer},
    Command{"CLEARALL", accounts::RunClearAll},
    Command{"NEWKELWARNING", themes::RunNewKelWarning},
    Command{"SETKELVERSION", themes::RunSetKelVersion},
    Command{"VERSION", themes::RunVersion},
    Command{"THEMELIST", themes::RunThemeList},
    Command{"THEMEINFO", themes::RunThemeInfo},
    Command{"THEMESOUNDS", themes::RunThemeSounds},
    Command{"SYSTEMTHEMEINFO", themes::RunSystemThemeInfo},
    Command{"THEME", themes::RunTheme},
    Command{"SYSTEMTHEME", themes::RunSystemTheme},
    Command{"BUILDBACKGROUND", themes::RunBuildBackground},
    Command{"BUILDDB", themes::RunBuildDb},
    Command{"TESTSERVER", actions::RunTestServer},
    Command{"GETIMAPFOLDERS", actions::RunGetImapFolders},
    Command{"GETMAIL", actions::RunGetMail},
    Command{"VIEWATTACHMENT", actions::RunViewAttachment},
    Command{"SAVEATTACHMENT", actions::RunSaveAttachment},
    Command{"VIEWATTACHMENTALL", actions::RunViewAttachmentAll},
    Command{"SAVEATTACHMENTALL", actions::RunSaveAttachmentAll},
    Command{"SETREAD", actions::RunSetRead},
    Command{"SETUNREAD", actions::RunSetUnread},
    Command{"DELETEMAIL", actions::RunDeleteMail},
    Command{"PURGE", actions::RunPurge},
    Command{"CLIENT", actions::RunClient},
    Command{"LISTIMAPFOLDERS", actions::RunListImapFolders},
    Command{"GETID", accounts::RunGetId},
    Command{"GETMAILBOXDATA", checking::RunGetMailboxData},
    Command{"CHECKUPDATES", themes::RunCheckUpdates},
    Command{"REMOVESERVER", accounts::RunRemoveServer},
    Command{"READREG", RunReadReg},
    Command{"WRITEREG", RunWriteReg},
    Command{"RENAMESERVER", accounts::RunRenameServer},
    Command{"LISTSERVERS", accounts::RunListServers},
    Command{"GETSERVER", accounts::RunGetServer},
    Command{"ADDQUEUE", checking::RunAddQueue},
    Command{"INSTANTCHECK", checking::RunInstantCheck},
    Command{"RESETNEWITEMCOUNT", checking::RunResetNewItemCount},
    Command{"ENCRYPT", RunEncrypt},
    Command{"QUEUE", checking::RunQueue},
    Command{"DEBUG", RunDebug},
};

}  // namespace

// Scans linearly, which is enough for one lookup per engine start. The comparison is
// case-sensitive, so the caller has to pass the word already upper-cased and trimmed: "theme"
// finds nothing.
Handler FindCommand(std::string_view word) {
  // Whole words are compared, so "THEMELIST" is never taken for "THEME" and the order of rows does
  // not affect the result while the words stay distinct. If a word were entered twice, the first
  // row would win.
  for (const Command& command : kCommands)
    if (command.word == word) return command.run;
  // The caller must test for null before calling.
  return nullptr;
}

}  // namespace ostrel::frame

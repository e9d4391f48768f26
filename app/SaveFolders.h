#pragma once
// Where the program's save dialogs start. A proposal keeps its own folder
// (the project's, the folder toolpaths were last written to) when that is
// a folder of the user's; a bare name, a folder that is gone and any folder
// inside the installation give way to the folder the user last saved a
// project in, or else the documents folder (the home folder when there is
// none). The program writes nothing into its installation of its own
// accord, and a dialog must not suggest it, whatever folder an earlier
// dialog showed.

#include "platform/Export.h"

#include <QString>

namespace dz::app {

struct SaveFolders {
    // The installation (the parent of the program's folder).
    QString installFolder;
    // The folder the user last saved a project in; empty for none.
    QString lastProjectFolder;
    QString documentsFolder;
    QString homeFolder;
};

// The path the save dialog proposes for the caller's proposal (a path, a
// bare name or nothing): the proposal's name in the folder chosen as above,
// or that folder alone (ending in "/") for no name.
DZ_EXPORT QString SaveDialogProposal(const QString& proposed, const SaveFolders& folders);

// The user's folders now: the last project folder from the profile
// ("Settings"/"LastProjectFolder"), the documents and home folders.
DZ_EXPORT SaveFolders CurrentSaveFolders(const QString& installFolder);
// Keeps the folder of a project just saved for the next save dialog.
DZ_EXPORT void RememberProjectFolder(const QString& projectPath);

} // namespace dz::app

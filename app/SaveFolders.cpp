/*
 * Works out the path a save dialog opens with. CurrentSaveFolders gathers the candidate folders
 * and SaveDialogProposal chooses among them: the proposal's own folder is tested first, and
 * PreferredFolder supplies the replacement when it fails. RememberProjectFolder closes the circle
 * by writing the profile entry that the next CurrentSaveFolders reads.
 */
#include "app/SaveFolders.h"

#include "util/PathInFolder.h"
#include "util/ProfileSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kSection = QStringLiteral("Settings");
const QString kLastProjectFolderKey = QStringLiteral("LastProjectFolder");

bool IsInInstallation(const QString& folder, const QString& installFolder)
{
    // canonicalFilePath is empty for a path that does not exist, so without the isEmpty test a
    // missing folder would count as equal to a missing installation. It also resolves symbolic
    // links, so a link to the installation is recognised.
    const QString installation = QFileInfo(installFolder).canonicalFilePath();
    return (!installation.isEmpty() && QFileInfo(folder).canonicalFilePath() == installation) ||
           dz::util::IsPathInFolder(folder, installFolder);
}

bool IsUserFolder(const QString& folder, const dz::app::SaveFolders& folders)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir() && !IsInInstallation(folder, folders.installFolder);
}

QString PreferredFolder(const dz::app::SaveFolders& folders)
{
    for (const QString& folder : {folders.lastProjectFolder, folders.documentsFolder})
        if (IsUserFolder(folder, folders))
            return QFileInfo(folder).absoluteFilePath();
    // The last resort is returned as it stands, without the IsUserFolder test.
    return folders.homeFolder;
}

} // namespace

QString dz::app::SaveDialogProposal(const QString& proposed, const SaveFolders& folders)
{
    const QFileInfo info(proposed);
    const bool folderAlone = proposed.isEmpty() || proposed.endsWith(u'/');
    QString ownFolder;
    // A relative proposal leaves ownFolder empty, which IsUserFolder rejects. "/home/a/part" gives
    // "/home/a", while "/home/a/" counts as a folder with no name.
    if (info.isAbsolute())
        ownFolder = folderAlone ? info.absoluteFilePath() : info.absolutePath();
    const QString folder = IsUserFolder(ownFolder, folders) ? ownFolder : PreferredFolder(folders);
    // A folder such as "/" already ends in a slash and must not get a second one.
    if (folderAlone)
        return folder.endsWith(u'/') ? folder : folder + u'/';
    return QDir(folder).filePath(info.fileName());
}

dz::app::SaveFolders dz::app::CurrentSaveFolders(const QString& installFolder)
{
    SaveFolders folders;
    folders.installFolder = installFolder;
    folders.lastProjectFolder = dz::util::GetProfileStringValue(kSection, kLastProjectFolderKey, QString());
    folders.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    folders.homeFolder = QDir::homePath();
    return folders;
}

void dz::app::RememberProjectFolder(const QString& projectPath)
{
    const QString folder = QFileInfo(projectPath).absolutePath();
    // The profile is written only when the folder differs from the stored one.
    if (dz::util::GetProfileStringValue(kSection, kLastProjectFolderKey, QString()) != folder)
        dz::util::WriteProfileStringValue(kSection, kLastProjectFolderKey, folder);
}

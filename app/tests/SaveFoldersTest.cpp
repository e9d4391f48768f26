// Where save dialogs start: a proposal keeps a folder of the user's; a bare
// name, a folder that is gone and the installation give way to the folder
// the user last saved a project in, then the documents, then home.

#include "app/SaveFolders.h"
#include "tests/support/TempFolder.h"
#include "util/widgets/uiFileDialogs.h"

#include <QDir>
#include <QFileDialog>

#include <gtest/gtest.h>

using dz::app::SaveDialogProposal;
using dz::app::SaveFolders;

TEST(SaveFolders, AProposalLeavesTheInstallationAndKeepsAFolderOfTheUsers)
{
    TempFolder root;
    for (const char* folder : {"stage/VectorTextures", "stage/Sample Files", "trabajos", "Documentos", "casa", "otro"})
        ASSERT_TRUE(QDir(root.path()).mkpath(QString::fromLatin1(folder)));
    const auto at = [&root](const char* path) { return root.file(QString::fromUtf8(path)); };
    const SaveFolders all{at("stage"), at("trabajos"), at("Documentos"), at("casa")};
    SaveFolders noLast = all;
    noLast.lastProjectFolder.clear();
    SaveFolders lastGone = all;
    lastGone.lastProjectFolder = at("borrada");
    SaveFolders lastInstalled = all;
    lastInstalled.lastProjectFolder = at("stage/Sample Files");
    SaveFolders nothing = noLast;
    nothing.documentsFolder = at("sin documentos");

    struct Case {
        const char* what;
        QString proposed;
        SaveFolders folders;
        QString expected;
    };
    const Case cases[] = {
        {"a texture of the installation", at("stage/VectorTextures/Predeterminada"), all, at("trabajos/Predeterminada")},
        {"a sample's own folder", at("stage/Sample Files/Clipart.kfx"), all, at("trabajos/Clipart.kfx")},
        {"the installation itself", at("stage/Letrero.kfx"), all, at("trabajos/Letrero.kfx")},
        {"a bare name", QStringLiteral("Sin título"), all, at("trabajos/Sin título")},
        {"no proposal", QString(), all, at("trabajos") + QStringLiteral("/")},
        {"a folder alone in the installation", at("stage/VectorTextures/"), all, at("trabajos") + QStringLiteral("/")},
        {"the user's own folder", at("otro/letrero.eps"), all, at("otro/letrero.eps")},
        {"a folder that is gone", at("borrada/letrero.eps"), all, at("trabajos/letrero.eps")},
        {"no project saved yet", at("stage/VectorTextures/Predeterminada"), noLast, at("Documentos/Predeterminada")},
        {"the last project folder gone", QStringLiteral("Sin título"), lastGone, at("Documentos/Sin título")},
        {"the last project folder installed", QStringLiteral("Sin título"), lastInstalled, at("Documentos/Sin título")},
        {"no documents folder", QStringLiteral("Sin título"), nothing, at("casa/Sin título")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SaveDialogProposal(c.proposed, c.folders), c.expected);
    }
}

// A proposal of a folder alone opens the dialog there, with no name typed:
// the dialog must not fall back to the folder an earlier dialog showed.
TEST(SaveFolders, TheDialogOpensInAFolderProposedAlone)
{
    TempFolder earlier;
    TempFolder proposed;
    QFileDialog dialog;
    dialog.setDirectory(earlier.path());
    uiFileDialogRequest request;
    request.proposed = proposed.path() + QStringLiteral("/");
    dz::util::PrepareFileDialog(dialog, request, true);
    EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(proposed.path()).canonicalPath());
}

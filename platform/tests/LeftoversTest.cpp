// What a killed run leaves: a save killed half way leaves its temporary
// file beside the target, and a killed piece of outside work its private
// folder. The next save of the same file, or the sweep of the next start
// (the save journal, the work folders' prefix), removes them; a save or a
// piece of work still running, in this process or another, keeps its own.

#include "platform/SaveFile.h"
#include "platform/SaveLeftovers.h"
#include "platform/WorkFolder.h"
#include "tests/support/RunAndKill.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>


using dz::platform::SaveFile;

namespace {

QStringList Hidden(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                                  QDir::Name);
}

struct ScopedJournal {
    explicit ScopedJournal(const QString& folder) : previous(dz::platform::SetSaveJournalFolder(folder)) {}
    ~ScopedJournal() { dz::platform::SetSaveJournalFolder(previous); }
    QString previous;
};

// Starts a save of the target and is killed with 2 MB written.
void KillASaveOf(const QString& target, const QString& journal)
{
    RunAndKill([&] {
        dz::platform::SetSaveJournalFolder(journal);
        SaveFile file(target);
        if (file.Open())
            file.Write(QByteArray(2 << 20, 'k'));
        KillThisProcess();
    });
}

TEST(Leftovers, AKilledSaveIsRemovedByTheNextStartAndBesideItsFileByTheNextSave)
{
    TempFolder folder;
    TempFolder journal;
    const ScopedJournal inForce(journal.path());
    const QString target = folder.file("Letrero.kfx");
    ASSERT_TRUE(dz::platform::SaveFileBytes(target, "antes"));

    // The next start: the journal names the temporary wherever it is.
    KillASaveOf(target, journal.path());
    ASSERT_EQ(Hidden(folder.path()).size(), 2) << "the killed save left its temporary";
    ASSERT_EQ(Hidden(journal.path()).size(), 1);
    EXPECT_EQ(dz::platform::RemoveLeftSavesInJournal(), 1);
    EXPECT_EQ(Hidden(folder.path()), QStringList{"Letrero.kfx"});
    EXPECT_TRUE(Hidden(journal.path()).isEmpty());

    // The next save of the file, without a journal.
    KillASaveOf(target, QString());
    ASSERT_EQ(Hidden(folder.path()).size(), 2);
    ASSERT_TRUE(dz::platform::SaveFileBytes(target, "después"));
    EXPECT_EQ(Hidden(folder.path()), QStringList{"Letrero.kfx"});

    // A save still writing keeps its file through both sweeps, and other
    // files' temporaries and look-alike names are left alone.
    const QString other = folder.file(".Otro.kfx.abcdef.saving");
    const QString lookAlike = folder.file(".Letrero.kfx.backup");
    for (const QString& path : {other, lookAlike})
        ASSERT_TRUE(dz::platform::SaveFileBytes(path, "ajeno"));
    SaveFile running(target);
    ASSERT_TRUE(running.Open());
    ASSERT_TRUE(running.Write(QByteArray("en curso")));
    ASSERT_TRUE(dz::platform::SaveFileBytes(target, "otra vez"));
    EXPECT_EQ(dz::platform::RemoveLeftSavesInJournal(), 0);
    EXPECT_EQ(Hidden(folder.path()).size(), 4) << Hidden(folder.path()).join(' ').toStdString();
    ASSERT_TRUE(running.Commit());
    EXPECT_TRUE(Hidden(journal.path()).isEmpty());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("en curso"));
}

TEST(Leftovers, AKilledRunsWorkFolderIsRemovedAndARunningOneKept)
{
    TempFolder parent;
    const QString prefix = QStringLiteral("prueba-dwg");
    RunAndKill([&] {
        dz::platform::WorkFolder work(prefix, parent.path());
        if (work.IsValid())
            QFile::link(QStringLiteral("/etc/hostname"), work.Path() + QStringLiteral("/drawing.dwg"));
        KillThisProcess();
    });
    ASSERT_EQ(Hidden(parent.path()).size(), 1) << "the killed run left its folder";
    const QString otherPrefix = parent.file("otra-cosa-abcdef");
    ASSERT_TRUE(QDir().mkpath(otherPrefix));

    const dz::platform::WorkFolder running(prefix, parent.path());
    ASSERT_TRUE(running.IsValid());
    EXPECT_TRUE(running.Path().startsWith(parent.path() + QStringLiteral("/prueba-dwg-")));
    EXPECT_EQ(dz::platform::RemoveLeftWorkFolders(prefix, parent.path()), 1);
    EXPECT_EQ(Hidden(parent.path()), (QStringList{QStringLiteral("otra-cosa-abcdef"), QDir(running.Path()).dirName()}));
    EXPECT_TRUE(QFile::exists(QStringLiteral("/etc/hostname"))) << "a link inside is removed, not followed";
}

} // namespace

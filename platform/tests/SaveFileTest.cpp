// A file saved in place of an old one: under every fault of a disk the old
// file keeps its bytes and no temporary file stays; a save that rewrites
// its start last (as the compound file writes its header) ends with the
// bytes it meant; the new file keeps the old one's permissions, and a link
// keeps pointing at the file it named.

#include "platform/SaveFile.h"
#include "tests/support/FaultyFileCalls.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using dz::platform::SaveFailure;
using dz::platform::SaveFile;

namespace {

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Bytes no two saves share, in pieces of the sizes a writer hands over:
// many small records and a block larger than the save's own buffer.
QByteArray Contents(char seed, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7);
    return bytes;
}

bool SaveInPieces(SaveFile& file, const QByteArray& bytes)
{
    const int pieces[] = {1, 17, 512, 4096, 70000};
    for (qsizetype done = 0, i = 0; done < bytes.size(); ++i) {
        const qsizetype piece = std::min<qsizetype>(pieces[i % 5], bytes.size() - done);
        if (!file.Write(bytes.constData() + done, piece))
            return false;
        done += piece;
    }
    return true;
}

struct FaultCase {
    FileFault fault;
    SaveFailure::Step step;
    int error;
};

TEST(SaveFile, EveryFaultKeepsTheOldFileAndSaysWhichStepFailed)
{
    const QByteArray old = Contents('a', 200000);
    const QByteArray next = Contents('b', 210000);
    const FaultCase cases[] = {
        {{FileFault::Kind::shortWritesThenFull, 100000, ENOSPC, "short writes, then full"}, SaveFailure::Step::write, ENOSPC},
        {{FileFault::Kind::fullAtByte, 1, ENOSPC, "full after one byte"}, SaveFailure::Step::write, ENOSPC},
        {{FileFault::Kind::fullAtByte, 65536, ENOSPC, "full at the buffer's end"}, SaveFailure::Step::write, ENOSPC},
        {{FileFault::Kind::fullAtByte, 209999, ENOSPC, "full at the last byte"}, SaveFailure::Step::write, ENOSPC},
        {{FileFault::Kind::syncFails, 0, EIO, "sync fails"}, SaveFailure::Step::sync, EIO},
        {{FileFault::Kind::renameFails, 0, EXDEV, "rename fails"}, SaveFailure::Step::rename, EXDEV},
        {{FileFault::Kind::createFails, 0, EROFS, "no new file"}, SaveFailure::Step::create, EROFS},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.fault.name);
        TempFolder folder;
        const QString path = folder.file("proyecto.kfx");
        ASSERT_TRUE(dz::platform::SaveFileBytes(path, old));
        SaveFile file(path);
        bool saved = false;
        {
            const ScopedFaultyFileCalls disk(c.fault);
            saved = file.Open() && SaveInPieces(file, next) && file.Commit();
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(file.Failure().step, c.step);
        EXPECT_EQ(file.Failure().error, c.error);
        EXPECT_EQ(file.ErrorText(), dz::platform::SystemErrorText(c.error));
        EXPECT_TRUE(Bytes(path) == old);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"proyecto.kfx"});
        // Once failed, the save stays failed.
        EXPECT_FALSE(file.Write("x", 1));
        EXPECT_FALSE(file.Commit());
    }
}

TEST(SaveFile, ARewrittenStartAndAGapEndAsWritten)
{
    TempFolder folder;
    const QString path = folder.file("datos.bin");
    SaveFile file(path);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Seek(512));
    ASSERT_TRUE(SaveInPieces(file, Contents('c', 100000)));
    ASSERT_TRUE(file.Seek(0));
    ASSERT_TRUE(file.Write(QByteArray(16, 'H')));
    EXPECT_EQ(file.Size(), 100512);
    ASSERT_TRUE(file.Commit());
    const QByteArray expected = QByteArray(16, 'H') + QByteArray(496, '\0') + Contents('c', 100000);
    EXPECT_TRUE(Bytes(path) == expected);
}

TEST(SaveFile, ADroppedSaveLeavesNothingAndTheNewFileKeepsTheOldPermissionsAndLink)
{
    TempFolder folder;
    const QString path = folder.file("herramientas.tool_db");
    ASSERT_TRUE(dz::platform::SaveFileBytes(path, "antes"));
    {
        SaveFile dropped(path);
        ASSERT_TRUE(dropped.Open());
        ASSERT_TRUE(dropped.Write(QByteArray("nunca")));
    }
    EXPECT_EQ(Bytes(path), QByteArray("antes"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const QString link = folder.file("enlace.tool_db");
    ASSERT_TRUE(QFile::link(path, link));
    ASSERT_TRUE(dz::platform::SaveFileBytes(link, "después"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Bytes(path), QByteArray("después"));
    struct stat now = {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &now), 0);
    EXPECT_EQ(now.st_mode & 07777, 0640u);
}

} // namespace

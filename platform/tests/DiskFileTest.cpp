// Files on disk: an archive round trip, and a save that fails or is
// abandoned never touches the file that was there.

#include "platform/CArchive.h"
#include "platform/CDiskFile.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives the same empty result as an empty one, so compare against
// contents that are not empty.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A fatal assertion returns from this helper only; the calling test carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(DiskFile, ArchiveRoundTrip)
{
    TempFolder folder;
    const QString path = folder.file("data.bin");
    {
        // The scope ends the writing archive and file before the same path is opened for reading.
        CDiskFile file;
        ASSERT_TRUE(file.Open(path, CDiskFile::Mode::write));
        CArchive ar(file, CArchive::store);
        ar << std::int32_t{42} << QStringLiteral("texto");
        // Commit is what puts the written data in place under the target name, and it is called
        // while the archive is still in scope.
        ASSERT_TRUE(file.Commit());
    }
    CDiskFile file;
    ASSERT_TRUE(file.Open(path, CDiskFile::Mode::read));
    CArchive ar(file, CArchive::load);
    std::int32_t number = 0;
    QString text;
    ar >> number >> text;
    EXPECT_EQ(number, 42);
    EXPECT_EQ(text, QStringLiteral("texto"));
    EXPECT_EQ(ar.BytesRemaining(), 0);
    // With no bytes left, a further read must throw rather than leave the old number in place
    // unnoticed.
    EXPECT_THROW(ar >> number, ArchiveException);
}

TEST(DiskFile, AnAbandonedSaveKeepsTheOldFile)
{
    TempFolder folder;
    const QString path = folder.file("project.kfx");
    WriteText(path, "old contents");
    {
        CDiskFile file;
        ASSERT_TRUE(file.Open(path, CDiskFile::Mode::write));
        CArchive ar(file, CArchive::store);
        ar << std::int32_t{1};
        // Destroyed without Commit, as after an exception while writing.
    }
    EXPECT_EQ(ReadAll(path), QByteArray("old contents"));
}

TEST(DiskFile, OpeningAMissingFileReportsWhy)
{
    TempFolder folder;
    CDiskFile file;
    QString error;
    // The reason is passed back through the optional last argument, and the file object stays
    // closed.
    EXPECT_FALSE(file.Open(folder.file("missing.bin"), CDiskFile::Mode::read, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(file.IsOpen());
}

} // namespace

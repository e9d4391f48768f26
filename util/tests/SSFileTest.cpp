// Compound files: nested storages and streams written and read back, names
// matched without case, the storage stack's rules, and files refused.

#include "platform/CArchive.h"
#include "platform/COleStreamFile.h"
#include "util/utSSFile.h"
#include "util/tests/WriteFile.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <tuple>

#include <sys/stat.h>

namespace {

// STGM_READ is zero, so a reading mode is only the share bit: read access shows as the absence of
// STGM_READWRITE, not as a bit of its own.
constexpr unsigned kOpenFile = STGM_READ | STGM_SHARE_EXCLUSIVE;                     // 0x10
constexpr unsigned kCreateFile = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;  // 0x1012
constexpr unsigned kCreateChild = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;              // 0x12
constexpr unsigned kOpenChild = STGM_READ | STGM_SHARE_EXCLUSIVE;                    // 0x10

// Past the size that compound files keep in small blocks.
QByteArray LargeBytes(char seed)
{
    // The format's usual limit for small streams is 4096 bytes; 10000 bytes take whole 512-byte
    // sectors, 20 of them with the last one partly filled.
    QByteArray bytes(10000, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(seed + i * 7);
    return bytes;
}

// ASSERT_TRUE needs a void function and returns only from this helper, so after a refused create
// the calling test still goes on, with the failure recorded.
void WriteStream(utSSFile& file, const QString& name, const QByteArray& bytes)
{
    COleStreamFile stream;
    ASSERT_TRUE(file.CreateStream(name, stream, kCreateChild)) << name.toStdString();
    stream.Write(bytes.constData(), bytes.size());
    EXPECT_TRUE(stream.Close());
}

// A stream that cannot be opened gives a marker text instead of a failure, so tests can check for
// absence with the same EXPECT_EQ they use for content. No fixture may store that text itself.
QByteArray ReadStream(utSSFile& file, const QString& name)
{
    COleStreamFile stream;
    if (!file.OpenStream(name, stream, kOpenChild))
        return "<missing>";
    QByteArray bytes(stream.GetLength(), '\0');
    // One read of the reported length must fill the buffer, and one more byte must give 0:
    // GetLength is then neither too long nor too short.
    EXPECT_EQ(stream.Read(bytes.data(), bytes.size()), bytes.size());
    EXPECT_EQ(stream.Read(bytes.data(), 1), 0);
    return bytes;
}

TEST(SSFile, NestedStoragesAndStreamsRoundTrip)
{
    TempFolder folder;
    const QString path = folder.file("Project.kfx");
    {
        utSSFile file;
        ASSERT_TRUE(file.Create(path, kCreateFile));
        EXPECT_EQ(file.GetPath(), path);
        // With true the new storage becomes the current one, and what follows is created inside
        // it; StorageStackRules covers false.
        ASSERT_TRUE(file.CreateStorage("VersionData", true, kCreateChild));
        {
            COleStreamFile stream;
            ASSERT_TRUE(file.CreateStream("Version", stream, kCreateChild));
            CArchive ar(stream, CArchive::store);
            ar << std::int32_t{3} << QString::fromUtf8("versión");
        }
        ASSERT_TRUE(file.CreateStorage("Toolpaths", true, kCreateChild));
        // The root counts as one level: root, VersionData, Toolpaths.
        EXPECT_EQ(file.GetDepth(), 3);
        WriteStream(file, "First", LargeBytes('a'));
        WriteStream(file, "Second", LargeBytes('b'));
        // Two closes lead from depth 3 back to the root, which is why Small lands there and is not
        // found from Toolpaths at the end of the test.
        EXPECT_TRUE(file.CloseStorage());
        EXPECT_TRUE(file.CloseStorage());
        WriteStream(file, "Small", "tiny");
        EXPECT_TRUE(file.Close());
        EXPECT_FALSE(file.IsOpen());
        EXPECT_TRUE(file.GetPath().isEmpty());
    }
    EXPECT_TRUE(utSSFile::IsStorageFile(path));

    utSSFile file;
    ASSERT_TRUE(file.Open(path, kOpenFile));
    // The names are found whatever their case.
    EXPECT_EQ(ReadStream(file, "SMALL"), QByteArray("tiny"));
    ASSERT_TRUE(file.OpenStorage("versiondata", kOpenChild));
    {
        COleStreamFile stream;
        ASSERT_TRUE(file.OpenStream("VERSION", stream, kOpenChild));
        CArchive ar(stream, CArchive::load);
        std::int32_t version = 0;
        QString text;
        ar >> version >> text;
        EXPECT_EQ(version, 3);
        EXPECT_EQ(text, QString::fromUtf8("versión"));
        EXPECT_EQ(ar.BytesRemaining(), 0);
    }
    ASSERT_TRUE(file.OpenStorage("TOOLPATHS", kOpenChild));
    EXPECT_EQ(file.GetDepth(), 3);
    EXPECT_EQ(ReadStream(file, "second"), LargeBytes('b'));
    EXPECT_EQ(ReadStream(file, "first"), LargeBytes('a'));
    // A stream of the root is not found from a child storage.
    EXPECT_EQ(ReadStream(file, "Small"), QByteArray("<missing>"));
}

TEST(SSFile, StorageStackRules)
{
    TempFolder folder;
    const QString path = folder.file("Stack.kfx");
    {
        utSSFile file;
        ASSERT_TRUE(file.Create(path, kCreateFile));
        // The root is at the bottom of the stack and cannot be popped by CloseStorage, so the
        // depth stays at 1.
        EXPECT_FALSE(file.CloseStorage());
        EXPECT_EQ(file.GetDepth(), 1);
        // With false the storage is made but not entered, so Child becomes its sibling in the root
        // and not its child.
        ASSERT_TRUE(file.CreateStorage("Left", false, kCreateChild));
        EXPECT_EQ(file.GetDepth(), 1);
        ASSERT_TRUE(file.CreateStorage("Child", true, kCreateChild));
        WriteStream(file, "InChild", "1");
        ASSERT_TRUE(file.CloseStorage());
        WriteStream(file, "InRoot", "2");
        ASSERT_TRUE(file.Close());
    }
    utSSFile file;
    ASSERT_TRUE(file.Open(path, kOpenFile));
    EXPECT_FALSE(file.CloseStorage());
    EXPECT_EQ(ReadStream(file, "InRoot"), QByteArray("2"));
    EXPECT_EQ(ReadStream(file, "InChild"), QByteArray("<missing>"));
    ASSERT_TRUE(file.OpenStorage("Left", kOpenChild));
    // Left is empty, so failing to find InRoot shows that OpenStorage moved into it and that
    // lookup does not climb to the parent.
    EXPECT_EQ(ReadStream(file, "InRoot"), QByteArray("<missing>"));
    ASSERT_TRUE(file.CloseStorage());
    ASSERT_TRUE(file.OpenStorage("Child", kOpenChild));
    EXPECT_EQ(ReadStream(file, "InChild"), QByteArray("1"));
}

TEST(SSFile, NamesAreCheckedWhenCreated)
{
    TempFolder folder;
    utSSFile file;
    ASSERT_TRUE(file.Create(folder.file("Names.kfx"), kCreateFile));
    COleStreamFile stream;
    ASSERT_TRUE(file.CreateStream("Data", stream, kCreateChild));
    EXPECT_FALSE(file.CreateStream("DATA", stream, kCreateChild));
    // Streams and storages of one parent share a single set of names, compared without case.
    EXPECT_FALSE(file.CreateStorage("data", true, kCreateChild));
    // A directory entry has 64 bytes for the name in UTF-16 with its closing zero, which leaves 31
    // characters: 32 fail and 31 pass.
    EXPECT_FALSE(file.CreateStream(QString(32, QLatin1Char('n')), stream, kCreateChild));
    EXPECT_TRUE(file.CreateStream(QString(31, QLatin1Char('n')), stream, kCreateChild));
    EXPECT_FALSE(file.CreateStream("a/b", stream, kCreateChild));
    EXPECT_FALSE(file.CreateStream("a:b", stream, kCreateChild));
    // Property-set streams start with a control character.
    EXPECT_TRUE(file.CreateStream(QString::fromUtf8("\x05SummaryInformation"), stream, kCreateChild));
    EXPECT_FALSE(file.CreateStorage("", true, kCreateChild));
    // Reading a file that is being written is not possible.
    EXPECT_FALSE(file.OpenStream("Data", stream, kOpenChild));
    EXPECT_FALSE(file.OpenStorage("Data", kOpenChild));
    EXPECT_EQ(file.GetDepth(), 1);
}

TEST(SSFile, KindsAndModesMustMatch)
{
    TempFolder folder;
    const QString path = folder.file("Kinds.kfx");
    {
        utSSFile file;
        ASSERT_TRUE(file.Create(path, kCreateFile));
        ASSERT_TRUE(file.CreateStorage("Store", false, kCreateChild));
        WriteStream(file, "Stream", "x");
        // The file itself is writable, but the mode given for the child is not, and that alone is
        // enough to refuse it.
        EXPECT_FALSE(file.CreateStorage("Other", true, kOpenChild));
        ASSERT_TRUE(file.Close());
    }
    utSSFile file;
    EXPECT_FALSE(file.Open(path, kCreateFile));
    ASSERT_TRUE(file.Open(path, kOpenFile));
    COleStreamFile stream;
    EXPECT_FALSE(file.OpenStream("Store", stream, kOpenChild));
    EXPECT_FALSE(file.OpenStorage("Stream", kOpenChild));
    EXPECT_FALSE(file.OpenStorage("Store", kCreateChild));
    EXPECT_FALSE(file.CreateStream("New", stream, kCreateChild));
    EXPECT_FALSE(file.CreateStorage("New", true, kCreateChild));
    EXPECT_EQ(file.GetDepth(), 1);
    ASSERT_TRUE(file.OpenStream("Stream", stream, kOpenChild));
    // Opening with a wrong mode fails with a return value, while writing to a stream opened for
    // reading throws, so callers must be ready for both.
    EXPECT_THROW(stream.Write("y", 1), ArchiveException);
}

TEST(SSFile, FileThatIsNotACompoundFileIsRefused)
{
    TempFolder folder;
    const QString good = folder.file("Good.kfx");
    {
        utSSFile file;
        ASSERT_TRUE(file.Create(good, kCreateFile));
        ASSERT_TRUE(file.Close());
    }
    // 600 bytes are more than the 512-byte header, so this file is refused for its content and not
    // for being short. The next one holds just the first four of the eight signature bytes.
    const QString text = WriteFile(folder, "Notes.kfx", QByteArray(600, 'x'));
    const QString shortFile = WriteFile(folder, "Short.kfx", QByteArray("\xD0\xCF\x11\xE0", 4));
    EXPECT_FALSE(utSSFile::IsStorageFile(text));
    EXPECT_FALSE(utSSFile::IsStorageFile(shortFile));
    EXPECT_FALSE(utSSFile::IsStorageFile(folder.file("Absent.kfx")));

    utSSFile file;
    ASSERT_TRUE(file.Open(good, kOpenFile));
    EXPECT_FALSE(file.Open(text, kOpenFile));
    // The file that was open before is closed all the same.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.GetPath().isEmpty());
    EXPECT_FALSE(file.Open(shortFile, kOpenFile));
    EXPECT_FALSE(file.Open(folder.file("Absent.kfx"), kOpenFile));
}

// A named pipe (with no writer, whose plain open waits for ever) and a
// device are refused at once, whatever their name says.
TEST(SSFile, APipeOrADeviceIsNeverReadAsAFile)
{
    TempFolder folder;
    const QString pipe = folder.file("Tuberia.kfx");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = folder.file("Dispositivo.kfx");
    // This is a symbolic link, so the check has to judge what the link leads to: /dev/zero never
    // reaches an end.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    for (const QString& path : {pipe, device}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(utSSFile::IsStorageFile(path));
        EXPECT_FALSE(utSSFile::LooksLikeStorageFile(path));
        utSSFile file;
        EXPECT_FALSE(file.Open(path, kOpenFile));
    }
}

// A compound file whose directory is damaged: libgsf refuses it (or drops
// the damaged entry) and the file stays readable where it can be. The test
// also runs under LeakSanitizer, which once caught libgsf keeping a few
// bytes when it refused such a directory (suppressed, as a leak of the
// library's own, in tests/lsan-suppressions.txt).
TEST(SSFile, DamagedDirectoryIsRefusedOrSkipped)
{
    TempFolder folder;
    const QString good = folder.file("Good.kfx");
    {
        utSSFile file;
        ASSERT_TRUE(file.Create(good, kCreateFile));
        ASSERT_TRUE(file.CreateStorage("VectorData", true, kCreateChild));
        WriteStream(file, "Contents", "contour records");
        ASSERT_TRUE(file.CloseStorage());
        WriteStream(file, "Small", "tiny");
        ASSERT_TRUE(file.Close());
    }
    QFile written(good);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The header names the first sector of the directory; sectors of 512
    // bytes follow the 512-byte header. Entries are 128 bytes: the type
    // byte at 66, the left, right and child entries at 68, 72 and 76.
    const auto word = [](const QByteArray& b, qsizetype at) {
        // Each byte passes through std::uint8_t first: a plain char of 0x80 may be negative and
        // would set all the higher bits when widened.
        return static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at]))
               | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8
               | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 2])) << 16
               | static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
    };
    const auto setWord = [](QByteArray& b, qsizetype at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>(v >> (8 * i));
    };
    ASSERT_EQ(bytes.size() % 512, 0);
    // Sector n begins at 512 + 512 * n, so sector 0 directly follows the header and sector 2 is at
    // 1536.
    const qsizetype directory = 512 + 512 * static_cast<qsizetype>(word(bytes, 48));
    ASSERT_LT(directory + 512, bytes.size() + 1);
    ASSERT_EQ(bytes[directory + 66], 5);  // the root entry
    const std::uint32_t firstChild = word(bytes, directory + 76);
    // One sector holds four entries of 128 bytes, so an index below 4 keeps the edits below inside
    // the sector checked above; the mark for no child, 0xFFFFFFFF, fails here too.
    ASSERT_LT(firstChild, 4u);

    QByteArray unknownRoot = bytes;
    unknownRoot[directory + 66] = 9;
    QByteArray directoryOutside = bytes;
    setWord(directoryOutside, 48, 0x00FFFFF0);
    QByteArray childLoopsToRoot = bytes;
    // The left neighbour of the root's child becomes entry 0, the root itself, so a walk through
    // the neighbours comes back to where it began.
    setWord(childLoopsToRoot, directory + 128 * firstChild + 68, 0);
    QByteArray unknownChild = bytes;
    unknownChild[directory + 128 * firstChild + 66] = 7;

    for (const auto& [name, damaged, opens] :
         {std::tuple{"UnknownRoot.kfx", unknownRoot, false}, std::tuple{"Outside.kfx", directoryOutside, false},
          std::tuple{"Loop.kfx", childLoopsToRoot, true}, std::tuple{"UnknownChild.kfx", unknownChild, true}}) {
        SCOPED_TRACE(name);
        const QString path = WriteFile(folder, name, damaged);
        // All four files pass this test, so it does not vouch for the directory; only Open finds
        // the damage.
        EXPECT_TRUE(utSSFile::IsStorageFile(path));
        utSSFile file;
        EXPECT_EQ(file.Open(path, kOpenFile), opens);
        if (opens) {
            // Whatever is still listed reads as it was written.
            const QByteArray small = ReadStream(file, "Small");
            EXPECT_TRUE(small == "tiny" || small == "<missing>") << small.toStdString();
            EXPECT_TRUE(file.Close());
        }
    }
}

TEST(SSFile, FailedSaveKeepsThePreviousFile)
{
    TempFolder folder;
    const QString path = WriteFile(folder, "Keep.kfx", "previous");
    {
        utSSFile file;
        // Without the create flag an existing file is not replaced.
        EXPECT_FALSE(file.Create(path, kCreateFile & ~STGM_CREATE));
        ASSERT_TRUE(file.Create(path, kCreateFile));
        WriteStream(file, "Data", "new");
        file.Abandon();
        EXPECT_FALSE(file.IsOpen());
    }
    // The exception leaves the block before any Close. The destructor must then drop the new file,
    // unlike in StreamsLeftOpenAreEndedByClose, where a normal end of scope completes it.
    try {
        utSSFile file;
        ASSERT_TRUE(file.Create(path, kCreateFile));
        WriteStream(file, "Data", "new");
        throw std::runtime_error("save failed half-way");
    } catch (const std::runtime_error&) {
    }
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("previous"));
    // A single entry means that none of the attempts left a working file beside the kept one.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);

    utSSFile file;
    EXPECT_FALSE(file.Create(folder.file("missing/Sub.kfx"), kCreateFile));
}

TEST(SSFile, StreamsReadInPiecesOfEverySize)
{
    // Reads are served from blocks read ahead: pieces that end inside a
    // block, span two, or are larger than one must all come back whole and
    // in order, with the position where the reader stands.
    TempFolder folder;
    const QString path = folder.file("Pieces.kfx");
    QByteArray bytes(300000, '\0');
    // Multiplying by 13 alone would repeat every 256 bytes; i / 251 shifts the pattern, so that
    // byte 0 is 0 and byte 256 is 1. Misplaced blocks therefore show.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 13 + i / 251) & 0xFF);
    {
        utSSFile file;
        ASSERT_TRUE(file.Create(path, kCreateFile));
        WriteStream(file, "Data", bytes);
        ASSERT_TRUE(file.Close());
    }
    utSSFile file;
    ASSERT_TRUE(file.Open(path, kOpenFile));
    COleStreamFile stream;
    ASSERT_TRUE(file.OpenStream("Data", stream, kOpenChild));
    // 1 + 3 + 65530 gives 65534, so the next piece of 10 crosses offset 65536. One round takes
    // 231091 bytes, and the second is cut short by the end of the data.
    const qsizetype pieces[] = {1, 3, 65530, 10, 65536, 4, 100000, 7};
    QByteArray read;
    for (qsizetype i = 0; read.size() < bytes.size(); ++i) {
        const qsizetype want = pieces[i % std::size(pieces)];
        QByteArray piece(want, '\0');
        const std::int64_t got = stream.Read(piece.data(), want);
        // The last read wants 65536 bytes at position 296635 and must return the 3365 that remain.
        // Stopping on a wrong count also keeps the loop from running for ever on a read of 0.
        ASSERT_EQ(got, std::min(want, bytes.size() - read.size()));
        read += piece.left(got);
        EXPECT_EQ(stream.GetPosition(), read.size());
    }
    EXPECT_EQ(read, bytes);
    char after = 0;
    EXPECT_EQ(stream.Read(&after, 1), 0);
}

TEST(SSFile, StreamsLeftOpenAreEndedByClose)
{
    TempFolder folder;
    const QString path = folder.file("Open.kfx");
    // Declared outside the block so that it outlives the file, whose destructor completes the file
    // and ends the stream without a Close.
    COleStreamFile stream;
    {
        utSSFile file;
        ASSERT_TRUE(file.Create(path, kCreateFile));
        ASSERT_TRUE(file.CreateStream("Big", stream, kCreateChild));
        const QByteArray bytes = LargeBytes('z');
        stream.Write(bytes.constData(), bytes.size());
    }
    // Writing after the file was completed fails instead of corrupting it.
    EXPECT_THROW(stream.Write("late", 4), ArchiveException);
    utSSFile file;
    ASSERT_TRUE(file.Open(path, kOpenFile));
    EXPECT_EQ(ReadStream(file, "big"), LargeBytes('z'));
}

} // namespace

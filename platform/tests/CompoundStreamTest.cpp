// The written side of compound-file streams: bytes gathered into blocks
// reach libgsf whole and in order, a hand-over libgsf refuses fails the
// stream, and the output over the file being saved keeps every byte where
// it was written. The read side: reads of every size, served from blocks
// that grow as the stream goes on, give the stream's bytes in order.

#include "platform/ArchiveException.h"
#include "platform/CDiskFile.h"
#include "platform/COleStreamFile.h"
#include "platform/CompoundStreamOutput.h"
#include "platform/DiskFileOutput.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolder.h"

#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using namespace dz::platform;

namespace {

QByteArray Pattern(qsizetype size, int seed)
{
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed) & 0xFF);
    return bytes;
}

QByteArray MemoryBytes(GsfOutput* output)
{
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(output));
    return QByteArray(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(gsf_output_size(output)));
}

// A stream over an in-memory output; the test keeps its own reference to
// the output to look at it (or end it) behind the stream's back.
struct MemoryStream {
    GsfOutput* output = gsf_output_memory_new();
    COleStreamFile stream;

    MemoryStream()
    {
        g_object_ref(output);
        stream.AttachOutput(std::make_shared<CompoundStreamOutput>(output));
    }
    ~MemoryStream()
    {
        stream.Close();
        g_object_unref(output);
    }
};

TEST(CompoundStream, WritesOfEverySizeArriveInOrder)
{
    // Small records, one just short of a block, ones larger than a block,
    // and ones that fill the block exactly.
    const qsizetype sizes[] = {1, 7, 65535, 3, 65536, 200000, 2, 1 << 20, 13, 70000};
    MemoryStream memory;
    QByteArray expected;
    int seed = 0;
    for (const qsizetype size : sizes) {
        const QByteArray part = Pattern(size, ++seed);
        memory.stream.Write(part.constData(), part.size());
        expected += part;
        EXPECT_EQ(memory.stream.GetPosition(), expected.size());
        EXPECT_EQ(memory.stream.GetLength(), expected.size());
    }
    EXPECT_TRUE(memory.stream.Close());
    EXPECT_EQ(gsf_output_size(memory.output), expected.size());
    EXPECT_EQ(MemoryBytes(memory.output), expected);
}

// Two streams one after the other on the thread, the second taking the
// room the first left: each gives its own bytes, whatever the sizes asked.
TEST(CompoundStream, ReadsOfEverySizeGiveTheBytesInOrder)
{
    const qsizetype sizes[] = {1, 7, 65535, 3, 65536, 200000, 2, 1 << 20, 13, 70000, 300000, 1, 524288, 9};
    qsizetype total = 0;
    for (const qsizetype size : sizes)
        total += size;
    for (int seed : {5, 11}) {
        SCOPED_TRACE(seed);
        const QByteArray bytes = Pattern(total + seed, seed);
        COleStreamFile stream;
        stream.AttachInput(gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.constData()), bytes.size(), FALSE));
        qsizetype at = 0;
        for (const qsizetype size : sizes) {
            QByteArray part(size, '\0');
            ASSERT_EQ(stream.Read(part.data(), size), size);
            EXPECT_EQ(part, bytes.mid(at, size)) << "at " << at;
            at += size;
            EXPECT_EQ(stream.GetPosition(), at);
        }
        QByteArray rest(64, '\0');
        EXPECT_EQ(stream.Read(rest.data(), rest.size()), seed);
        EXPECT_EQ(rest.left(seed), bytes.right(seed));
        EXPECT_EQ(stream.Read(rest.data(), rest.size()), 0);
        EXPECT_TRUE(stream.Close());
    }
}

TEST(CompoundStream, RefusedHandOverFailsTheStream)
{
    // Gathered bytes that libgsf no longer takes: closing the stream says
    // so instead of reporting them stored.
    {
        MemoryStream memory;
        memory.stream.Write("record", 6);
        gsf_output_close(memory.output);
        EXPECT_FALSE(memory.stream.Close());
    }
    // A write that must hand the block over throws at once, and the
    // stream then refuses more.
    {
        MemoryStream memory;
        memory.stream.Write("record", 6);
        gsf_output_close(memory.output);
        const QByteArray big = Pattern(70000, 5);
        EXPECT_THROW(memory.stream.Write(big.constData(), big.size()), ArchiveException);
        EXPECT_THROW(memory.stream.Write("more", 4), ArchiveException);
    }
}

TEST(CompoundStream, DiskFileOutputFillsGapsWithZerosAndOverwritesInPlace)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("Gaps.bin"));
    CDiskFile file;
    ASSERT_TRUE(file.Open(path, CDiskFile::Mode::write));
    GsfOutput* output = dz::platform::NewDiskFileOutput(file);
    const QByteArray tail = Pattern(100, 9);
    ASSERT_TRUE(gsf_output_write(output, 2, reinterpret_cast<const guint8*>("ab")));
    // Past the end, as the compound file's header is left for last.
    const gsf_off_t far = (1 << 20) - 40;
    ASSERT_TRUE(gsf_output_seek(output, far, G_SEEK_SET));
    ASSERT_TRUE(gsf_output_write(output, tail.size(), reinterpret_cast<const guint8*>(tail.constData())));
    ASSERT_TRUE(gsf_output_seek(output, 1, G_SEEK_SET));
    ASSERT_TRUE(gsf_output_write(output, 1, reinterpret_cast<const guint8*>("Z")));
    ASSERT_TRUE(gsf_output_close(output));
    EXPECT_TRUE(dz::platform::DiskFileOutputError(output).isEmpty());
    g_object_unref(output);
    ASSERT_TRUE(file.Commit());

    QByteArray expected("aZ");
    expected += QByteArray(static_cast<qsizetype>(far) - 2, '\0');
    expected += tail;
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), expected);
}

} // namespace

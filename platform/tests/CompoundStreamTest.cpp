// The written side of compound-file streams: bytes gathered into blocks
// reach libgsf whole and in order, a hand-over libgsf refuses fails the
// stream, and the in-memory output keeps every byte where it was written.

#include "platform/ArchiveException.h"
#include "platform/COleStreamFile.h"
#include "platform/CompoundStreamOutput.h"
#include "platform/GrowingMemoryOutput.h"
#include "tests/support/QtPrinters.h"

#include <gsf/gsf-output.h>

#include <QByteArray>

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
    QByteArray bytes;
    ForEachGrowingMemoryBlock(output, [&](const std::uint8_t* data, std::int64_t size) {
        bytes.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    });
    return bytes;
}

// A stream over an in-memory output; the test keeps its own reference to
// the output to look at it (or end it) behind the stream's back.
struct MemoryStream {
    GsfOutput* output = NewGrowingMemoryOutput();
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
    // and enough in all to cross the memory output's own blocks.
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

TEST(CompoundStream, MemoryOutputFillsGapsWithZerosAndOverwritesInPlace)
{
    GsfOutput* output = NewGrowingMemoryOutput();
    const QByteArray tail = Pattern(100, 9);
    ASSERT_TRUE(gsf_output_write(output, 2, reinterpret_cast<const guint8*>("ab")));
    // Past the end and across the output's first block.
    const gsf_off_t far = (1 << 20) - 40;
    ASSERT_TRUE(gsf_output_seek(output, far, G_SEEK_SET));
    ASSERT_TRUE(gsf_output_write(output, tail.size(), reinterpret_cast<const guint8*>(tail.constData())));
    ASSERT_TRUE(gsf_output_seek(output, 1, G_SEEK_SET));
    ASSERT_TRUE(gsf_output_write(output, 1, reinterpret_cast<const guint8*>("Z")));
    ASSERT_TRUE(gsf_output_close(output));

    QByteArray expected("aZ");
    expected += QByteArray(static_cast<qsizetype>(far) - 2, '\0');
    expected += tail;
    EXPECT_EQ(MemoryBytes(output), expected);
    g_object_unref(output);
}

} // namespace

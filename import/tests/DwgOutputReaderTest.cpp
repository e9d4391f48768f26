// The DWG converter's stream as the program reads it: the DXF reader's
// drawing, but an insert naming no block is one whose block the conversion
// could not read (a DWG drawing's blocks all have names), counted on a
// line of its own; an insert of a block the stream lacks is still the
// drawing's, by name. The same entities read as a DXF file blame the file.
// The converter's counts of what it left out (entities the library could
// not give, damaged records, dimensions whose block it could not tell,
// objects the drawing's object map lists that could not be read) come each
// on its own line; a stream whose opening comments are not the
// converter's, in its order and with plain counts, is refused.

#include "import/CadDwgOutputReader.h"
#include "import/CadStrings.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace dz::import;

namespace {

const QByteArray kEntities = "0\nSECTION\n2\nENTITIES\n"
                             "0\nINSERT\n8\n0\n2\n\n10\n0\n20\n0\n"
                             "0\nINSERT\n8\n0\n10\n5\n20\n0\n"
                             "0\nINSERT\n8\n0\n2\nFALTA\n10\n0\n20\n0\n"
                             "0\nENDSEC\n0\nEOF\n";

QByteArray Banner(int others, int damaged, int dimensions, int lost = 0)
{
    return QStringLiteral("999\nDZ-DWG 3\n999\nothers %1\n999\ndamaged %2\n999\ndimension-blocks %3\n999\nlost %4\n")
        .arg(others)
        .arg(damaged)
        .arg(dimensions)
        .arg(lost)
        .toLatin1();
}

} // namespace

TEST(DwgOutputReader, AnInsertNamingNoBlockIsTheConversionsFailure)
{
    const CadDxfReadResult converted = ReadDwgConverterOutput(Banner(2, 0, 0) + kEntities);
    ASSERT_TRUE(converted.drawing) << qPrintable(converted.reason);
    const CadSkipped& skipped = converted.drawing->Skipped();
    EXPECT_EQ(skipped.unreadBlocks, 2);
    EXPECT_EQ(skipped.missingBlocks, (std::map<QString, int>{{QStringLiteral("FALTA"), 1}}));
    EXPECT_EQ(skipped.Total(), 5);
    EXPECT_TRUE(skipped.Lines().contains(CadString(CadStrings::kSkippedUnreadBlocks, QStringLiteral("2"))))
        << qPrintable(skipped.Lines().join('\n'));

    const CadDxfReadResult dxf = ReadDxfBytes(kEntities);
    ASSERT_TRUE(dxf.drawing) << qPrintable(dxf.reason);
    EXPECT_EQ(dxf.drawing->Skipped().unreadBlocks, 0);
    EXPECT_EQ(dxf.drawing->Skipped().missingBlocks,
              (std::map<QString, int>{{QString(), 2}, {QStringLiteral("FALTA"), 1}}));
}

TEST(DwgOutputReader, TheConvertersCountsComeEachOnItsLine)
{
    const CadDxfReadResult converted = ReadDwgConverterOutput(Banner(0, 3, 4, 5) + kEntities);
    ASSERT_TRUE(converted.drawing) << qPrintable(converted.reason);
    const CadSkipped& skipped = converted.drawing->Skipped();
    EXPECT_EQ(skipped.damagedRecords, 3);
    EXPECT_EQ(skipped.unreadDimensionBlocks, 4);
    EXPECT_EQ(skipped.lostObjects, 5);
    EXPECT_EQ(skipped.Total(), 2 + 1 + 3 + 4 + 5);
    const QStringList lines = skipped.Lines();
    EXPECT_TRUE(lines.contains(CadString(CadStrings::kSkippedDamagedRecords, QStringLiteral("3")))) << qPrintable(lines.join('\n'));
    EXPECT_TRUE(lines.contains(CadString(CadStrings::kSkippedUnreadDimensionBlocks, QStringLiteral("4"))))
        << qPrintable(lines.join('\n'));
    EXPECT_TRUE(lines.contains(CadString(CadStrings::kSkippedLostObjects, QStringLiteral("5"))))
        << qPrintable(lines.join('\n'));
}

TEST(DwgOutputReader, OnlyTheConvertersOwnBannerIsRead)
{
    const char* const banners[] = {
        // The converter before these counts.
        "999\nDZ-DWG 1\n999\nothers 0\n",
        "999\nDZ-DWG 2\n999\nothers 0\n999\ndamaged 0\n999\ndimension-blocks 0\n",
        "999\nDZ-DWG 3\n999\nothers 0\n999\ndamaged 0\n999\ndimension-blocks 0\n",
        // Out of order, or a count missing.
        "999\nDZ-DWG 3\n999\ndamaged 0\n999\nothers 0\n999\ndimension-blocks 0\n999\nlost 0\n",
        "999\nDZ-DWG 3\n999\nothers 0\n999\ndimension-blocks 0\n999\nlost 0\n",
        // Counts that are no plain count, or none a drawing can hold.
        "999\nDZ-DWG 3\n999\nothers 0\n999\ndamaged -1\n999\ndimension-blocks 0\n999\nlost 0\n",
        "999\nDZ-DWG 3\n999\nothers 0\n999\ndamaged +1\n999\ndimension-blocks 0\n999\nlost 0\n",
        "999\nDZ-DWG 3\n999\nothers 0\n999\ndamaged 1 \n999\ndimension-blocks 0\n999\nlost 0\n",
        "999\nDZ-DWG 3\n999\nothers 0\n999\ndamaged \n999\ndimension-blocks 0\n999\nlost 0\n",
        "999\nDZ-DWG 3\n999\nothers 0\n999\ndamaged 0\n999\ndimension-blocks 100000001\n999\nlost 0\n",
        "999\nDZ-DWG 3\n999\nothers 0\n999\ndamaged 0\n999\ndimension-blocks 99999999999\n999\nlost 0\n",
        "999\nDZ-DWG 3\n999\nothers 0\n999\ndamaged 0\n999\ndimension-blocks 0\n999\nlost -1\n",
        // Another code than the comment's.
        "999\nDZ-DWG 3\n999\nothers 0\n998\ndamaged 0\n999\ndimension-blocks 0\n999\nlost 0\n",
    };
    for (const char* banner : banners) {
        SCOPED_TRACE(banner);
        const CadDxfReadResult read = ReadDwgConverterOutput(QByteArray(banner) + kEntities);
        EXPECT_FALSE(read.drawing);
        EXPECT_EQ(read.reason, CadString(CadStrings::kDwgOutputUnreadable));
    }
}

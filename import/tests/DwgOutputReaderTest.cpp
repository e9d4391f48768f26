// The DWG converter's stream as the program reads it: the DXF reader's
// drawing, but an insert naming no block is one whose block the conversion
// could not read (a DWG drawing's blocks all have names), counted on a
// line of its own; an insert of a block the stream lacks is still the
// drawing's, by name. The same entities read as a DXF file blame the file.

#include "import/CadDwgOutputReader.h"
#include "import/CadStrings.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace dz::import;

TEST(DwgOutputReader, AnInsertNamingNoBlockIsTheConversionsFailure)
{
    const QByteArray entities = "0\nSECTION\n2\nENTITIES\n"
                                "0\nINSERT\n8\n0\n2\n\n10\n0\n20\n0\n"
                                "0\nINSERT\n8\n0\n10\n5\n20\n0\n"
                                "0\nINSERT\n8\n0\n2\nFALTA\n10\n0\n20\n0\n"
                                "0\nENDSEC\n0\nEOF\n";
    const CadDxfReadResult converted = ReadDwgConverterOutput("999\nDZ-DWG 1\n999\nothers 2\n" + entities);
    ASSERT_TRUE(converted.drawing) << qPrintable(converted.reason);
    const CadSkipped& skipped = converted.drawing->Skipped();
    EXPECT_EQ(skipped.unreadBlocks, 2);
    EXPECT_EQ(skipped.missingBlocks, (std::map<QString, int>{{QStringLiteral("FALTA"), 1}}));
    EXPECT_EQ(skipped.Total(), 5);
    EXPECT_TRUE(skipped.Lines().contains(CadString(CadStrings::kSkippedUnreadBlocks, QStringLiteral("2"))))
        << qPrintable(skipped.Lines().join('\n'));

    const CadDxfReadResult dxf = ReadDxfBytes(entities);
    ASSERT_TRUE(dxf.drawing) << qPrintable(dxf.reason);
    EXPECT_EQ(dxf.drawing->Skipped().unreadBlocks, 0);
    EXPECT_EQ(dxf.drawing->Skipped().missingBlocks,
              (std::map<QString, int>{{QString(), 2}, {QStringLiteral("FALTA"), 1}}));
}

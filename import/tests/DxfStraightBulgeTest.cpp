// A practically straight bulge: its arc's centre lies far beyond the
// coordinate bound, and a valid drawing was refused whole for it.

#include "import/CadDxfReader.h"
#include "import/CadEntityReaders.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SpanChecks.h"

#include <gtest/gtest.h>

namespace {

using S = SpanExpect;

QByteArray PolylineWithBulge(const char* bulge)
{
    return QByteArray("0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n8\n0\n90\n3\n70\n0\n"
                      "10\n0\n20\n0\n42\n") +
           bulge + "\n10\n100\n20\n0\n42\n" + bulge + "\n10\n100\n20\n10\n0\nENDSEC\n0\nEOF\n";
}

// Bulge 1e-6 on 100 mm strays 0.05 um from its chord (below the 1 um
// tolerance): a line. Bulge 1e-3 on the 10 mm side strays 5 um: an arc.
TEST(DxfStraightBulge, ABulgeBelowTheToleranceIsReadAsALineAndOneAboveStaysAnArc)
{
    struct Case {
        const char* bulge;
        std::vector<SpanExpect> spans;
    };
    const Case cases[] = {
        {"1e-6", {S::Line({0, 0}, {100, 0}), S::Line({100, 0}, {100, 10})}},
        {"-1e-6", {S::Line({0, 0}, {100, 0}), S::Line({100, 0}, {100, 10})}},
        {"1e-3", {S::Arc({0, 0}, {100, 0}, 1e-3), S::Arc({100, 0}, {100, 10}, 1e-3)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bulge);
        const CadDxfReadResult result = dz::import::ReadDxfBytes(PolylineWithBulge(c.bulge));
        ASSERT_TRUE(result.drawing) << qPrintable(result.reason);
        ASSERT_EQ(result.drawing->EntityCount(), 1);
        const auto record = dz::import::ReadCadPolyline(result.drawing->EntityAt(0));
        ASSERT_TRUE(record);
        const auto contour = record->ToContour(0.001);
        ASSERT_TRUE(contour);
        EXPECT_TRUE(SpansAre(contour.get(), c.spans));
    }
}

} // namespace

// One hatch whose boundary is a single loop of many thousands of elliptic
// edges: one entity whose paths take seconds to make and much memory. The
// loop's path asks its check before each edge's spans join it, with bytes
// that cover what the path then holds, and stops at once when the check
// says no; through the reader, that check is the progress tick (so Cancel
// is seen inside the entity) and the memory budget.

#include "import/CadDrawing.h"
#include "import/CadDxfHatch.h"
#include "import/CadDxfReader.h"
#include "import/CadImportMemory.h"
#include "import/CadStrings.h"
#include "geometry/vdContour.h"
#include "util/utMemoryBudget.h"

#include <gtest/gtest.h>

using namespace dz::import;
using namespace cad_detail;

namespace {

// Half ellipses, each starting where the one before ends, in a long
// chain that comes back to its start.
DxfHatchLoop EllipseChain(int edges)
{
    DxfHatchLoop loop;
    for (int i = 0; i < edges; ++i) {
        DxfHatchEdge edge;
        edge.kind = DxfHatchEdgeKind::ellipse;
        edge.a = gePoint2(2.0 * i, 0.0);
        edge.b = gePoint2(1.0, 0.0);
        edge.ratio = 0.5;
        edge.startDegrees = 180.0;
        edge.endDegrees = 360.0;
        loop.edges.push_back(edge);
    }
    return loop;
}

QByteArray Hatch(int edges)
{
    QByteArray dxf = "0\nHATCH\n8\n0\n10\n0\n20\n0\n30\n0\n2\nSOLID\n70\n1\n71\n0\n91\n1\n92\n0\n93\n" +
                     QByteArray::number(edges) + "\n";
    for (int i = 0; i < edges; ++i)
        dxf += "72\n3\n10\n" + QByteArray::number(2 * i) + "\n20\n0\n11\n1\n21\n0\n40\n0.5\n50\n180\n51\n360\n73\n1\n";
    return dxf + "97\n0\n75\n0\n76\n1\n98\n0\n";
}

const QByteArray kLine = "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n1\n21\n1\n";

// The hatch drawn, or the same bytes read but never drawn: the hatch in a
// block that nothing inserts, beside a line.
QByteArray HatchDxf(int edges, bool drawn)
{
    if (drawn)
        return "0\nSECTION\n2\nENTITIES\n" + Hatch(edges) + kLine + "0\nENDSEC\n0\nEOF\n";
    return "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nNUNCA\n70\n0\n10\n0\n20\n0\n" + Hatch(edges) +
           "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + kLine + "0\nENDSEC\n0\nEOF\n";
}

TEST(HugeHatch, TheLoopsPathIsChargedBeforeItGrowsAndStopsWhenTheCheckSaysNo)
{
    constexpr int kEdges = 3000;
    const DxfHatchLoop loop = EllipseChain(kEdges);

    int calls = 0;
    std::int64_t told = 0;
    const auto path = HatchLoopPath(loop, 0.001, [&](std::int64_t bytes) {
        ++calls;
        told += bytes;
        return true;
    });
    ASSERT_TRUE(path);
    EXPECT_EQ(calls, kEdges);
    EXPECT_GE(told, PathBytes(*path)) << "the checks cover what the path holds";

    // Stopped at the 100th edge: nothing more is asked or made.
    calls = 0;
    EXPECT_FALSE(HatchLoopPath(loop, 0.001, [&](std::int64_t) { return ++calls < 100; }));
    EXPECT_EQ(calls, 100);
}

TEST(HugeHatch, TheReaderTicksInsideTheHatchAndItsBudgetStopsItWithTheReason)
{
    constexpr int kEdges = 20000;
    const QByteArray file = HatchDxf(kEdges, true);
    // The reader ticks once every 256 units of its work; each of a hatch's
    // edges is one, so drawing the hatch ticks many times more than
    // reading the same bytes without drawing them.
    const auto ticksOf = [](const QByteArray& bytes) {
        int ticks = 0;
        CadDxfReadOptions options;
        options.tick = [&] { return ++ticks > 0; };
        EXPECT_TRUE(ReadDxfBytes(bytes, options).drawing);
        return ticks;
    };
    EXPECT_GE(ticksOf(file) - ticksOf(HatchDxf(kEdges, false)), kEdges / 256 - 1);
    {
        // Room for the file's text but not for the hatch's paths.
        const std::int64_t budgetBytes = CollectedBytes(file.size(), 1) + (std::int64_t{1} << 20);
        utMemoryBudget budget(budgetBytes);
        CadDxfReadOptions options;
        options.budget = &budget;
        const CadDxfReadResult read = ReadDxfBytes(file, options);
        EXPECT_FALSE(read.drawing);
        EXPECT_FALSE(read.cancelled);
        EXPECT_EQ(read.reason, CadString(CadStrings::kImportTooBig, QString::number(budgetBytes >> 20)));
    }
}

} // namespace

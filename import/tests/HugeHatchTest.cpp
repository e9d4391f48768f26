// One hatch whose boundary is a single loop of many thousands of elliptic
// edges: one entity whose reading and paths take seconds and much memory.
// The loop's path asks its check before each edge's spans join it, with
// bytes that cover what the path then holds, and stops at once when the
// check says no; through the reader, that check is the progress tick (so
// Cancel is seen inside the entity) and the memory budget. The record's
// reading ticks too, and a hatch whose paths cannot fit is refused before
// any is made.

#include "import/CadDrawing.h"
#include "import/CadDxfHatch.h"
#include "import/CadDxfReader.h"
#include "import/CadDxfLibraryStream.h"
#include "import/CadDxfRecords.h"
#include "import/CadImportMemory.h"
#include "import/CadDxfScan.h"
#include "import/CadStrings.h"
#include "geometry/vdContour.h"
#include "util/utMemoryBudget.h"

#include <gtest/gtest.h>

#include <chrono>
#include <istream>
#include <optional>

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
    }).path;
    ASSERT_TRUE(path);
    EXPECT_EQ(calls, kEdges);
    EXPECT_GE(told, PathBytes(*path)) << "the checks cover what the path holds";

    // Stopped at the 100th edge: nothing more is asked or made.
    calls = 0;
    EXPECT_FALSE(HatchLoopPath(loop, 0.001, [&](std::int64_t) { return ++calls < 100; }).path);
    EXPECT_EQ(calls, 100);
}

// The estimate asked of the budget before a path is made follows the spans
// the path then has, and does not overstate them (a hatch that fits is not
// refused), whatever the size of the ellipses against the tolerance.
TEST(HugeHatch, TheSpansFoundBeforehandAreThoseThePathTakes)
{
    for (double size : {1.0, 1000.0}) {
        SCOPED_TRACE(size);
        DxfHatchLoop loop = EllipseChain(500);
        for (DxfHatchEdge& edge : loop.edges) {
            edge.a = gePoint2(edge.a.x * size, 0.0);
            edge.b = gePoint2(size, 0.0);
        }
        const auto path = HatchLoopPath(loop, 0.001).path;
        ASSERT_TRUE(path);
        const std::int64_t spans = HatchLoopSpans(loop, 0.001);
        EXPECT_LE(spans, path->GetSpanCount());
        EXPECT_GE(spans, path->GetSpanCount() * 9 / 10);
    }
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
        // Refused before the paths were begun: it ticked no more than
        // reading the hatch without drawing it does.
        int ticks = 0;
        options.tick = [&] { return ++ticks > 0; };
        utMemoryBudget again(budgetBytes);
        options.budget = &again;
        EXPECT_FALSE(ReadDxfBytes(file, options).drawing);
        EXPECT_LE(ticks, ticksOf(HatchDxf(kEdges, false)));
    }
}

// The hatch's record read pair by pair ticks as its lines and edges go by
// and stops at the first tick that says no; its edges are charged, as many
// as the record declares and its pairs can hold, before they are taken.
// The library is left the hatch without its boundary.
TEST(HugeHatch, TheRecordsReadingTicksAndChargesTheEdgesBeforeTakingThem)
{
    constexpr int kEdges = 40000;
    const QByteArray text = HatchDxf(kEdges, true);
    // The scan finds the largest record's pairs, so that room for them is
    // taken once.
    EXPECT_EQ(ScanDxf(text).mostRecordPairs, Hatch(kEdges).count('\n') / 2);
    int ticks = 0;
    DxfRecordsWork work;
    work.tick = [&] { return ++ticks > 0; };
    DxfRecords records = ReadDxfRecords(text, {}, work);
    EXPECT_EQ(records.stopped, DxfRecords::Stop::none);
    ASSERT_EQ(records.hatches.size(), 1u);
    EXPECT_EQ(records.hatches.begin()->second.loops.at(0).edges.size(), std::size_t{kEdges});
    EXPECT_GE(ticks, kEdges / DxfRecordsWork::kEdgesPerTick + text.count('\n') / 2 / DxfRecordsWork::kPairsPerTick - 1);
    ASSERT_EQ(records.libraryHidden.size(), 1u);
    const auto [from, to] = records.libraryHidden[0];
    EXPECT_TRUE(text.mid(from).startsWith("91\n1\n92\n"));
    EXPECT_TRUE(text.mid(to).startsWith("0\nLINE\n"));

    // Stopped at the third tick: nothing after it is read.
    ticks = 0;
    work.tick = [&] { return ++ticks < 3; };
    records = ReadDxfRecords(text, {}, work);
    EXPECT_EQ(records.stopped, DxfRecords::Stop::cancelled);
    EXPECT_EQ(ticks, 3);

    // A budget below the edges the record holds: refused before they are
    // taken. A count far beyond the pairs there is charged for the pairs.
    utMemoryBudget small(kEdges * static_cast<std::int64_t>(sizeof(DxfHatchEdge)) - 1);
    records = ReadDxfRecords(text, {}, {.budget = &small});
    EXPECT_EQ(records.stopped, DxfRecords::Stop::overBudget);
    EXPECT_TRUE(records.hatches.begin()->second.loops.empty());
    QByteArray overstated = text;
    overstated.replace("93\n" + QByteArray::number(kEdges) + "\n", "93\n2000000000\n");
    utMemoryBudget enough(std::int64_t{1} << 30);
    records = ReadDxfRecords(overstated, {}, {.budget = &enough});
    EXPECT_EQ(records.stopped, DxfRecords::Stop::none);
    EXPECT_LE(records.chargedBytes, overstated.size() / 5 * static_cast<std::int64_t>(sizeof(DxfHatchEdge)));
    EXPECT_EQ(enough.Charged(), records.chargedBytes);
}

// The library reads the text in place without the hidden ranges, is told
// places in the whole text, and meets the end once the tick says no; the
// tick is asked once for every window.
TEST(HugeHatch, TheLibrarysTextLeavesOutTheHiddenRangesAndTicksEachWindow)
{
    QByteArray text;
    for (int i = 0; i < 40000; ++i)
        text += "10\n" + QByteArray::number(i) + "\n";
    const qsizetype from = text.indexOf("10\n100\n"), to = text.indexOf("10\n30000\n");
    const DxfTextRanges hidden{{from, to}};
    int ticks = 0;
    DxfLibraryStream buffer(text, hidden, [&] { return ++ticks > 0; });
    std::istream stream(&buffer);
    std::string line, read;
    std::streamoff at100 = -1, at30000 = -1;
    while (std::getline(stream, line)) {
        read += line + "\n";
        if (line == "99")
            at100 = stream.tellg();
        if (line == "30000")
            at30000 = stream.tellg();
    }
    EXPECT_EQ(QByteArray::fromStdString(read), text.left(from) + text.mid(to));
    EXPECT_EQ(at100, to);
    EXPECT_EQ(at30000, to + 9);
    EXPECT_GE(ticks, (text.size() - (to - from)) / DxfLibraryStream::kWindowBytes);
    EXPECT_FALSE(buffer.Cancelled());

    ticks = 0;
    const DxfTextRanges none;
    DxfLibraryStream cancelled(text, none, [&] { return ++ticks < 2; });
    std::istream second(&cancelled);
    read.clear();
    while (std::getline(second, line))
        read += line + "\n";
    EXPECT_TRUE(cancelled.Cancelled());
    EXPECT_EQ(ticks, 2);
    EXPECT_LE(static_cast<qsizetype>(read.size()), DxfLibraryStream::kWindowBytes + 8);
}

// Cancel pressed anywhere in the reading of the huge hatch (its record
// read pair by pair, the library's reading, its paths) stops the reading
// within a second, and no two ticks lie a second apart.
TEST(HugeHatch, CancelWhileTheHatchIsReadStopsWithinASecond)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kEdges = 100000;
    const QByteArray file = HatchDxf(kEdges, true);
    int scanTicks = 0;
    ASSERT_TRUE(ScanDxf(file, [&] { return ++scanTicks > 0; }).ok);

    // Read whole: every tick's time.
    std::vector<Clock::time_point> times;
    CadDxfReadOptions options;
    options.tick = [&] {
        times.push_back(Clock::now());
        return true;
    };
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(ReadDxfBytes(file, options).drawing);
    times.push_back(Clock::now());
    const int total = static_cast<int>(times.size()) - 1;
    ASSERT_GT(total, scanTicks + 8);
    Clock::duration longest = times.front() - start;
    for (std::size_t i = 1; i < times.size(); ++i)
        longest = std::max(longest, times[i] - times[i - 1]);
    EXPECT_LT(std::chrono::duration<double>(longest).count(), 1.0);

    // Cancelled at the first ticks after the scan (the record's reading),
    // in the middle and near the end.
    for (int cancelAt : {scanTicks + 1, scanTicks + 2, (scanTicks + total) / 2, total - 1}) {
        SCOPED_TRACE(cancelAt);
        int ticks = 0;
        std::optional<Clock::time_point> cancelled;
        options.tick = [&] {
            if (++ticks < cancelAt)
                return true;
            if (!cancelled)
                cancelled = Clock::now();
            return false;
        };
        const CadDxfReadResult read = ReadDxfBytes(file, options);
        const Clock::time_point end = Clock::now();
        EXPECT_FALSE(read.drawing);
        EXPECT_TRUE(read.cancelled);
        EXPECT_TRUE(read.reason.isEmpty());
        ASSERT_TRUE(cancelled);
        EXPECT_LT(std::chrono::duration<double>(end - *cancelled).count(), 1.0);
    }
}

} // namespace

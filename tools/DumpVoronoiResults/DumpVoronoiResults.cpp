// Writes the Voronoi diagrams and offsets of the committed letter outlines
// (and of circles, the offset benchmark's fifty characters and the engine
// benchmarks' inputs) as text: every node, edge and site with its numbers in
// hexadecimal floating point, every offset as its stored bytes. Two builds
// that give the same file compute bit-identical results; a change of the
// engine's structure is checked by comparing the files before and after.
//
//   DumpVoronoiResults <output file>

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"
#include "tests/support/LetterOutlines.h"
#include "util/CRunTimeRandom.h"
#include "util/GuidFunctions.h"
#include "voronoi/VoronoiDiagram.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdPhases.h"
#include "voronoi/vdDiagramView.h"
#include "voronoi/vdOffsetCreator.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// The tool drives the engine itself for the benchmarks' inputs.
using namespace vd::engine;

namespace {

// Opened in main before the first case and closed after the last. Line writes to it without a
// check, so no dump may run outside that span.
std::FILE* gOut = nullptr;

// The attribute lets the compiler check the values, from argument 2 on, against the format in
// argument 1. If a dumped field changes from int to double, its %d draws a warning instead of
// printing nonsense.
void Line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Line(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(gOut, fmt, ap);
    va_end(ap);
    std::fputc('\n', gOut);
}

// New contours draw their GUIDs from a counter, restarted for every case,
// so that the stored bytes of two builds can be compared.
std::uint32_t gGuidCounter = 0;
// Only Data1 varies. The counter is raised before it is used, so the first GUID after a reset to 0
// has Data1 = 1.
GUID CountingGuid()
{
    GUID g{};
    g.Data1 = ++gGuidCounter;
    return g;
}

// Stores the group through an archive into memory and prints the bytes as hex, so any stored field
// that differs shows up in a comparison. A null group gets a line of its own, which keeps "no
// result" apart from an empty group.
void DumpGroup(const char* label, const vdContourGroup* group)
{
    if (!group) {
        Line("%s: null", label);
        return;
    }
    CMemFile file;
    {
        // The archive has its own scope so that it is closed before the bytes are taken; an
        // archive may hold data back in its buffer until then.
        CArchive ar(file, CArchive::store);
        ar.WriteObject(group);
    }
    const QByteArray bytes = file.Data();
    Line("%s: %d contours, %lld bytes", label, group->Count(), static_cast<long long>(bytes.size()));
    std::string hex;
    for (int i = 0; i < bytes.size(); ++i) {
        char b[3];
        std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(bytes[i]));
        hex += b;
        // 96 hex digits are 48 bytes. A group of 100 bytes gives two full lines and one of 4
        // bytes, which the check after the loop writes.
        if (hex.size() == 96) {
            Line("  %s", hex.c_str());
            hex.clear();
        }
    }
    if (!hex.empty())
        Line("  %s", hex.c_str());
}

// Makes one closed contour of straight lines per outline contour. The scale applies to both axes
// and dx is added after it: with scale 0.01 and dx 18, x = 500 becomes 23.
std::unique_ptr<vdContourGroup> LetterGroup(char letter, double scale, double dx)
{
    auto group = std::make_unique<vdContourGroup>();
    const LetterOutline outline = LoadLetterOutline(letter);
    for (const LetterContour& points : outline.contours) {
        auto c = std::make_unique<vdContour>(-1, 0.001);
        for (std::size_t k = 0; k < points.size(); ++k) {
            const LetterPoint& a = points[k];
            // The remainder joins the last point back to the first, which closes the contour.
            const LetterPoint& b = points[(k + 1) % points.size()];
            c->AddLine2D({a.x * scale + dx, a.y * scale}, {b.x * scale + dx, b.y * scale}, 1);
        }
        group->AddTail(std::move(c));
    }
    return group;
}

// The offset benchmark's 50-character text.
std::unique_ptr<vdContourGroup> FiftyCharacters()
{
    // The letters are taken in turn and start again when they run out. Each is placed 18 further
    // along x, so the last one starts at 49 * 18 = 882.
    auto group = std::make_unique<vdContourGroup>();
    const std::vector<char>& letters = CommittedLetters();
    for (int i = 0; i < 50; ++i) {
        auto one = LetterGroup(letters[static_cast<std::size_t>(i) % letters.size()], 0.01, i * 18.0);
        // Moves the contours over from the front, so they keep their order within the letter and
        // the emptied group can go.
        while (!one->IsEmpty())
            group->AddTail(one->RemoveHead());
    }
    return group;
}

// Circles (arc spans): a ring and a loose disc.
std::unique_ptr<vdContourGroup> Circles()
{
    // The ring ends at x = 10 and the disc covers x from 19 to 31, so the two shapes stay apart.
    auto group = std::make_unique<vdContourGroup>();
    group->AddTail(vdContour::CreateCircle(0, 0, 10, 0.001, 0));
    group->AddTail(vdContour::CreateCircle(0, 0, -4, 0.001, 0));
    group->AddTail(vdContour::CreateCircle(25, 3, 6, 0.001, 0));
    return group;
}

// A fresh engine context, current while the run lives, as the benchmarks
// make one.
struct EngineRun {
    // The context must be declared before the scope: members are built in this order and destroyed
    // in reverse, so the scope stops referring to the context before it is freed.
    std::unique_ptr<vdEngineContext> context = std::make_unique<vdEngineContext>();
    EngineContextScope scope{*context};
    vdDiagramView View() const { return vdDiagramView(*context); }
};

// Prints the counts, then one row per item in index order, led by p, s, a, n or e. The rows refer
// to each other by index, so a shifted index shows in each row that uses it. %a prints a double
// exactly, where %g could hide a difference in the last bits.
void DumpEngine(const char* label, const vdDiagramView& e)
{
    Line("%s: scale %a shift %a %a points %d segments %d arcs %d nodes %d edges %d", label, e.Scale(), e.ShiftX(),
         e.ShiftY(), e.PointCount(), e.SegmentCount(), e.ArcCount(), e.NodeCount(), e.EdgeCount());
    for (int i = 0; i < e.PointCount(); ++i) {
        const auto& p = e.Point(i);
        Line("p %d %a %a %d %d %d", i, p.x, p.y, p.vdEdge, p.duplicate, p.sourceArc);
    }
    for (int i = 0; i < e.SegmentCount(); ++i) {
        const auto& s = e.Segment(i);
        Line("s %d %d %d %a %a %a %a %d %d", i, s.start, s.end, s.a, s.b, s.c, s.length, s.vdEdge, s.sourceArc);
    }
    for (int i = 0; i < e.ArcCount(); ++i) {
        const auto& a = e.Arc(i);
        Line("a %d %d %d %a %a %a %d", i, a.start, a.end, a.centreX, a.centreY, a.radius, a.ccw);
    }
    for (int i = 0; i < e.NodeCount(); ++i) {
        const auto& n = e.Node(i);
        Line("n %d %a %a %a %d %d %d", i, n.x, n.y, n.clearance, n.edge, n.pointSite, n.degreeTwo);
    }
    // Deleted edges are printed too, with the flag last, so row numbers stay equal to the engine's
    // own indices.
    for (int i = 0; i < e.EdgeCount(); ++i) {
        const auto& d = e.Edge(i);
        Line("e %d %d %d %d %d %d %d %d %d %d %d %d", i, d.startNode, d.endNode, d.leftSite, d.rightSite, d.startCcw,
             d.startCw, d.endCcw, d.endCw, static_cast<int>(d.leftKind), static_cast<int>(d.rightKind), d.deleted);
    }
}

// Writes one character per listed edge, 'm' for a marked one. RunDiagramCase calls it between the
// single offsets and the repeated ones, so it shows the marks as they stand at that point.
void DumpEdgeList(const VoronoiDiagram& diagram)
{
    const vdDiagramView view = diagram.View();
    std::string marks;
    for (int i = 0; i < view.ListedEdgeCount(); ++i)
        marks += diagram.IsMarked(view.ListedEdge(i)) ? 'm' : '.';
    Line("edge list %d: %s", view.ListedEdgeCount(), marks.c_str());
}

// Builds one diagram and takes all offsets and the medial axis from it, so the order of the calls
// is part of what is compared. The counter restarts once per case: a single extra GUID drawn early
// shifts the ones after it.
void RunDiagramCase(const char* name, const vdContourGroup& source, bool keepArcs, const std::vector<double>& distances,
                    double stepover)
{
    Line("== diagram %s keepArcs %d", name, keepArcs);
    gGuidCounter = 0;
    // The source stays untouched because callers use it again afterwards. The counter is reset
    // first, so GUIDs drawn while copying are counted from 1 as well.
    auto copy = source.Clone();
    VoronoiDiagram diagram;
    diagram.Build(copy.get(), {.keepArcs = keepArcs});
    Line("failed %d maxClearance %a", diagram.failed, diagram.MaxClearance());
    // The "failed" line is already written, so a case that starts or stops failing still shows in
    // the comparison.
    if (diagram.failed)
        return;
    DumpEngine("engine", diagram.View());
    for (double d : distances) {
        for (bool keep : {false, true}) {
            vdOffsetCreator creator(true, 0.001);
            auto result = creator.CreateOffset(d, keep, diagram, nullptr);
            char label[96];
            std::snprintf(label, sizeof label, "offset %g keep %d", d, keep);
            DumpGroup(label, result.get());
        }
    }
    DumpEdgeList(diagram);
    {
        vdOffsetCreator creator(true, 0.001);
        const auto repeated = creator.CreateOffsets({.first = stepover, .stepover = stepover, .z = 0.5}, diagram);
        DumpGroup("repeated", repeated.get());
    }
    {
        vdOffsetCreator creator(true, 0.001);
        // These values go by member order, unlike the named ones above, so a new or moved member
        // in the options changes this case without an error. For a stepover of 0.08 the fifth
        // value is 0.04.
        const auto band = creator.CreateOffsets({stepover, stepover, 0.5, 5, stepover * 0.5, true}, diagram);
        DumpGroup("repeated band", band.get());
    }
    {
        vdOffsetCreator creator(true, 0.001);
        // The temporary result lives to the end of the full statement, so the raw pointer is valid
        // while DumpGroup runs.
        DumpGroup("medial", creator.CreateMedialAxis(stepover, 0.0, 1e9, 0.2, diagram).get());
    }
    Line("maxClearance after %a", diagram.MaxClearance());
}

// Unlike RunDiagramCase, this restarts the counter for each offset, so a change in one result
// doesn't renumber the GUIDs of the next.
void RunGroupOffsets(const char* name, const vdContourGroup& source, const std::vector<double>& distances,
                     double stepover)
{
    Line("== group offsets %s", name);
    for (double d : distances) {
        gGuidCounter = 0;
        auto copy = source.Clone();
        char label[96];
        std::snprintf(label, sizeof label, "group offset %g", d);
        DumpGroup(label, copy->Offset(d, 0, 1, true).get());
        gGuidCounter = 0;
        std::snprintf(label, sizeof label, "group offset %g flat arcs", d);
        DumpGroup(label, copy->Offset(d, 0, 1, false).get());
    }
    gGuidCounter = 0;
    auto copy = source.Clone();
    DumpGroup("group repeated", copy->Offset(-stepover, stepover, 10, true).get());
}

// The benchmarks' engine-level inputs.
void ComputeAndDump(const EngineRun& run, const char* input, int count)
{
    vdComputeOptions options;
    options.measureTime = false;
    ComputeVoronoi(options);
    char label[64];
    std::snprintf(label, sizeof label, "== %s %d", input, count);
    DumpEngine(label, run.View());
}

void RunEnginePoints(int count)
{
    CRunTimeRandom random(12345);
    EngineRun run;
    ResetEngine();
    for (int i = 0; i < count; ++i) {
        const int x = random.Next() * 32768 + random.Next();
        const int y = random.Next() * 32768 + random.Next();
        // The remainders keep both coordinates below 100000000. The fixed seed makes each run add
        // the same points.
        AddPoint(x % 100000000, y % 100000000);
    }
    ComputeAndDump(run, "points", count);
}

// Gives each segment a grid cell of its own, so no two can cross or touch. For 1000 segments the
// grid is 32 cells wide, as the root of 1000 is about 31.6.
void RunEngineSegments(int count)
{
    CRunTimeRandom random(4711);
    EngineRun run;
    ResetEngine();
    SetFarDistance();
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    const int cell = 10000;
    for (int i = 0; i < count; ++i) {
        const int cx = (i % side) * cell, cy = (i / side) * cell;
        // Gives 100 to 9899 within a cell of 10000, so ends in neighbouring cells are at least 201
        // apart along that axis.
        auto inside = [&] { return 100 + random.Next() % (cell - 200); };
        int ax = cx + inside(), ay = cy + inside();
        int bx = cx + inside(), by = cy + inside();
        // Equal ends would make a segment of no length. Moving one by 1 reaches 9900 at most,
        // still inside the cell.
        if (ax == bx && ay == by)
            bx += 1;
        int previous = AddPoint(ax, ay);
        AddChainedSegment(previous, bx, by);
    }
    ComputeAndDump(run, "segments", count);
}

// Lays whole letters on a grid 2500 apart until their points reach the count. It stops only after
// a full letter, so the engine usually holds more points than the label says. The side sets only
// the row width, 4 for a count of 1000; rows are added as needed.
void RunEngineLetters(int count)
{
    std::vector<LetterOutline> letters;
    for (char c : CommittedLetters())
        letters.push_back(LoadLetterOutline(c));
    EngineRun run;
    ResetEngine();
    SetFarDistance();
    const int side = static_cast<int>(std::ceil(std::sqrt(count / 150.0))) + 1;
    int total = 0;
    for (int tile = 0; total < count; ++tile) {
        const LetterOutline& letter = letters[static_cast<std::size_t>(tile) % letters.size()];
        const int dx = (tile % side) * 2500, dy = (tile / side) * 2500;
        for (const LetterContour& contour : letter.contours) {
            // The casts drop fractions, as the engine's points are given in whole numbers here.
            const int first = AddPoint(static_cast<int>(contour[0].x) + dx, static_cast<int>(contour[0].y) + dy);
            int previous = first;
            for (std::size_t i = 1; i < contour.size(); ++i)
                AddChainedSegment(previous, static_cast<int>(contour[i].x) + dx, static_cast<int>(contour[i].y) + dy);
            // Closes back to the index of the first point instead of adding that point a second
            // time.
            AddClosingSegment(previous, first);
            total += static_cast<int>(contour.size());
        }
    }
    ComputeAndDump(run, "letters", count);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: DumpVoronoiResults <output file>\n");
        return 2;
    }
    gOut = std::fopen(argv[1], "w");
    if (gOut == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    // Must be in place before the first group is built, because new contours draw their GUIDs as
    // they are made.
    ScopedUuidGenerator guids(&CountingGuid);
    for (char letter : CommittedLetters()) {
        const std::string name(1, letter);
        auto group = LetterGroup(letter, 0.01, 0.0);
        RunDiagramCase(name.c_str(), *group, true, {0.0, 0.05, 0.2, 0.5, 1.0}, 0.08);
        RunGroupOffsets(name.c_str(), *group, {0.5, -0.3, -0.05}, 0.08);
        // The same letter a hundred times larger: the distance 10 here matches 0.1 on the scaled
        // one.
        auto raw = LetterGroup(letter, 1.0, 0.0);
        RunDiagramCase((name + " font units").c_str(), *raw, true, {10.0, 40.0}, 15.0);
    }
    auto circles = Circles();
    RunDiagramCase("circles arcs", *circles, true, {0.5, 2.0}, 0.7);
    RunDiagramCase("circles flat", *circles, false, {0.5, 2.0}, 0.7);
    RunGroupOffsets("circles", *circles, {1.0, -1.5}, 0.6);
    auto text = FiftyCharacters();
    RunDiagramCase("fifty", *text, true, {0.3, 0.5}, 0.08);
    RunGroupOffsets("fifty", *text, {0.5, -0.3}, 0.08);
    for (int n : {1000, 10000}) {
        RunEnginePoints(n);
        RunEngineSegments(n);
        RunEngineLetters(n);
    }
    std::fclose(gOut);
    return 0;
}

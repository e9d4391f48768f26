/*
 * Writes the current engine context to text files: either its sites, or its Voronoi polygons and
 * Delaunay triangles. Each writer first switches the thread's number format, then opens its file,
 * and both are undone on return. The first two and last two engine points are left out as frame
 * corners, and the dumps number the others from 0. Sites are written in engine units, polygons in
 * document units.
 */
#include "voronoi/engine/diagnostics/vdDumps.h"

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/vdAbort.h"
#include "voronoi/engine/vdEngine.h"

#include <clocale>
#include <locale.h>

namespace vd::engine {

namespace {

// Numbers in these files always carry a decimal point, whatever the
// user's locale; the C locale applies to this thread while a file is
// written.
class CNumericLocale {
public:
    // If the C locale cannot be created, both members stay null and the thread keeps its current
    // locale.
    CNumericLocale()
        : locale_(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr)))
        , previous_(locale_ ? uselocale(locale_) : static_cast<locale_t>(nullptr))
    {
    }
    ~CNumericLocale()
    {
        if (locale_) {
            // The previous locale goes back first, because a locale still in use must not be
            // freed.
            uselocale(previous_);
            freelocale(locale_);
        }
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t locale_;
    locale_t previous_;
};

class OutputFile {
public:
    // The destructor passes the pointer straight to fclose, so it must not be null; OpenOutputFile
    // calls VoronoiAbort when opening fails. Copying is deleted because two owners would close the
    // file twice.
    explicit OutputFile(const std::string& name) : file_(OpenOutputFile(name)) {}
    ~OutputFile() { std::fclose(file_); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    std::FILE* get() const { return file_; }

private:
    std::FILE* file_;
};

// Input index of an engine point in the dump files; -1 for a frame corner
// or no point.
int InputIndex(int point, SiteKind kind)
{
    const int n = Engine().points.Count();
    // With 7 points, engine indices 2 to 4 are input points and become 0 to 2.
    if (kind != SiteKind::Point || point < 2 || point > n - 3)
        return -1;
    return point - 2;
}

} // namespace

std::FILE* OpenOutputFile(const std::string& name)
{
    std::FILE* file = std::fopen(name.c_str(), "w");
    if (file == nullptr) {
        vdPrintErr("OpenOutputFile() - cannot open %s\n", name.c_str());
        VoronoiAbort(kVoronoiAbortCode);
    }
    return file;
}

void WritePointLine(std::FILE* file, double x, double y)
{
    std::fprintf(file, "%f %f\n", x, y);
}

void WriteSites(const std::string& name)
{
    const CNumericLocale numbers;
    const vdEngineContext& engine = Engine();
    OutputFile out(name);
    const int n = engine.points.Count();
    // Each record starts with its kind: 2 for a point, 0 for a segment, 1 for an arc, whose third
    // coordinate pair is the centre.
    for (int i = 2; i <= n - 3; ++i)
        std::fprintf(out.get(), "2\n%20.16f %20.16f\n", engine.points[i].x, engine.points[i].y);
    for (int i = 0; i < engine.segments.Count(); ++i) {
        const PointSite& s = engine.points[engine.segments[i].start];
        const PointSite& e = engine.points[engine.segments[i].end];
        std::fprintf(out.get(), "0\n%20.16f %20.16f  %20.16f %20.16f\n", s.x, s.y, e.x, e.y);
    }
    for (int i = 0; i < engine.arcs.Count(); ++i) {
        const ArcSite& a = engine.arcs[i];
        const PointSite& s = engine.points[a.start];
        const PointSite& e = engine.points[a.end];
        std::fprintf(out.get(), "1\n%20.16f %20.16f  %20.16f %20.16f  %20.16f %20.16f\n", s.x, s.y, e.x, e.y,
                     a.centreX, a.centreY);
    }
}

void WriteVoronoiPolygonsAndDelaunay(const std::string& name)
{
    const CNumericLocale numbers;
    const vdEngineContext& engine = Engine();
    OutputFile out(name);
    const int n = engine.points.Count();
    auto toDocumentX = [&](double x) { return x / engine.scale + engine.shiftX; };
    auto toDocumentY = [&](double y) { return y / engine.scale + engine.shiftY; };

    std::fprintf(out.get(), "%d\n", n - 4);
    for (int i = 2; i <= n - 3; ++i)
        if (!engine.points[i].duplicate)
            WritePointLine(out.get(), toDocumentX(engine.points[i].x), toDocumentY(engine.points[i].y));

    // A polygon walk normally ends when it meets its first edge again; this bound ends it when the
    // links never lead back there.
    const int bound = 2 * engine.edges.Count() + 16;
    for (int i = 2; i <= n - 3; ++i) {
        const PointSite& p = engine.points[i];
        if (p.duplicate)
            continue;
        std::fprintf(out.get(), "\nVoronoi polygon of pnt %d:\n", i - 2);
        const int first = p.vdEdge;
        int edge = first;
        for (int steps = 0; edge >= 0 && steps <= bound; ++steps) {
            const VDEdge& e = engine.edges[edge];
            int node, neighbour, next;
            SiteKind neighbourKind;
            // The walk keeps site i on the same side. With i on the left, the edge is passed from
            // start to end, so its start node is printed and the walk goes on at the end node;
            // otherwise it is passed the other way round. The neighbour is the site across the
            // edge.
            if (e.leftSite == i && e.leftKind == SiteKind::Point) {
                node = e.startNode;
                neighbour = e.rightSite;
                neighbourKind = e.rightKind;
                // An edge that starts and ends at the same node continues from its start link.
                next = e.startNode == e.endNode ? e.startCw : e.endCw;
            } else {
                node = e.endNode;
                neighbour = e.leftSite;
                neighbourKind = e.leftKind;
                next = e.startCw;
            }
            // Degree-two nodes are passed through but not printed.
            if (!engine.nodes[node].degreeTwo)
                std::fprintf(out.get(), "%f %f %d\n", toDocumentX(engine.nodes[node].x),
                             toDocumentY(engine.nodes[node].y), InputIndex(neighbour, neighbourKind));
            edge = next;
            if (edge == first)
                break;
        }
    }

    std::fprintf(out.get(), "\nDelaunay triangles:\n");
    for (int j = 0; j < engine.nodes.Count(); ++j) {
        const VDNode& node = engine.nodes[j];
        if (node.status == NodeStatus::Freed || node.degreeTwo || node.edge < 0)
            continue;
        const VDEdge& e = engine.edges[node.edge];
        const bool atEnd = e.endNode == j;
        // Looking outward from node j, a lies on the clockwise side of the edge and b on the
        // counterclockwise side. The next edge counterclockwise shares b, and its far side gives
        // c, so the three sites come in counterclockwise order around the node.
        const int a = atEnd ? e.leftSite : e.rightSite;
        const SiteKind aKind = atEnd ? e.leftKind : e.rightKind;
        const int b = atEnd ? e.rightSite : e.leftSite;
        const SiteKind bKind = atEnd ? e.rightKind : e.leftKind;
        const int nextEdge = atEnd ? e.endCcw : e.startCcw;
        if (nextEdge < 0)
            continue;
        const VDEdge& f = engine.edges[nextEdge];
        const bool fAtEnd = f.endNode == j;
        const int c = fAtEnd ? f.rightSite : f.leftSite;
        const SiteKind cKind = fAtEnd ? f.rightKind : f.leftKind;
        const int ia = InputIndex(a, aKind), ib = InputIndex(b, bKind), ic = InputIndex(c, cKind);
        // A segment, an arc or a frame corner has index -1, so only nodes between three input
        // points give a triangle.
        if (ia >= 0 && ib >= 0 && ic >= 0)
            std::fprintf(out.get(), "%d %d %d\n", ia, ib, ic);
    }
}

} // namespace vd::engine

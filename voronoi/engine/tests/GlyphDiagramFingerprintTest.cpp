// The diagrams of the committed letter outlines, record for record: every
// node and edge (coordinates to the bit, links, sites, marks) and every
// site's references go into one fingerprint, stored here. A change meant to
// make the insertions faster must leave each of them as it is: the offsets
// and carvings that follow read the records in their order.

#include "tests/support/LetterOutlines.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdPhases.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

using namespace vd::engine;

namespace {

// Font units to millimetres, and an advance wider than any letter of the
// three fonts (2048 units to the em), so that no two outlines meet.
constexpr double kMmPerUnit = 0.01;
constexpr double kAdvance = 2400 * kMmPerUnit;

enum class Outlines { Closed, Open };

// The font's committed letters side by side; open outlines lack the
// segment that closes them, so that their ends are ends of one segment.
void LoadText(LetterFont font, Outlines outlines)
{
    ResetEngineContext();
    ResetEngine();
    SetFarDistance();
    int position = 0;
    for (char letter : CommittedLetters(font)) {
        for (const LetterContour& contour : LoadLetterOutline(letter, font).contours) {
            const double shift = position * kAdvance;
            const int first = AddPoint(contour[0].x * kMmPerUnit + shift, contour[0].y * kMmPerUnit);
            int previous = first;
            for (std::size_t i = 1; i < contour.size(); ++i)
                AddChainedSegment(previous, contour[i].x * kMmPerUnit + shift, contour[i].y * kMmPerUnit);
            if (outlines == Outlines::Closed)
                AddClosingSegment(previous, first);
        }
        ++position;
    }
}

class Fingerprint {
public:
    void Add(std::uint64_t value)
    {
        for (int i = 0; i < 8; ++i) {
            hash_ ^= (value >> (8 * i)) & 0xff;
            hash_ *= 0x100000001b3ULL;
        }
    }
    void Add(double value) { Add(std::bit_cast<std::uint64_t>(value)); }
    void Add(int value) { Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(value))); }
    std::string Hex() const
    {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
        return text;
    }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

std::string DiagramFingerprint()
{
    const vdEngineContext& engine = Engine();
    Fingerprint f;
    f.Add(engine.nodes.Count());
    for (int i = 0; i < engine.nodes.Count(); ++i) {
        const VDNode& n = engine.nodes[i];
        f.Add(n.x);
        f.Add(n.y);
        f.Add(n.clearance);
        f.Add(static_cast<int>(n.status));
        f.Add(n.edge);
        f.Add(n.pointSite);
        f.Add(static_cast<int>(n.degreeTwo));
    }
    f.Add(engine.edges.Count());
    for (int i = 0; i < engine.edges.Count(); ++i) {
        const VDEdge& e = engine.edges[i];
        for (int v : {e.startNode, e.endNode, e.leftSite, e.rightSite, e.startCcw, e.startCw, e.endCcw, e.endCw})
            f.Add(v);
        f.Add(static_cast<int>(e.leftKind));
        f.Add(static_cast<int>(e.rightKind));
        f.Add(static_cast<int>(e.deleted));
    }
    f.Add(engine.points.Count());
    for (int i = 0; i < engine.points.Count(); ++i) {
        const PointSite& p = engine.points[i];
        f.Add(p.x);
        f.Add(p.y);
        f.Add(p.vdEdge);
        f.Add(p.node);
        f.Add(static_cast<int>(p.hasNode));
    }
    f.Add(engine.segments.Count());
    for (int i = 0; i < engine.segments.Count(); ++i)
        f.Add(engine.segments[i].vdEdge);
    return f.Hex();
}

} // namespace

TEST(GlyphDiagramFingerprint, DiagramsOfLetterOutlinesKeepEveryRecord)
{
    struct Case {
        const char* name;
        LetterFont font;
        Outlines outlines;
        const char* fingerprint;
    };
    const Case cases[] = {
        {"sans", LetterFont::Sans, Outlines::Closed, "59f97cd33c7e8029"},
        {"serif", LetterFont::Serif, Outlines::Closed, "6716443ba4b943e9"},
        {"bold", LetterFont::Bold, Outlines::Closed, "d8d75b602a6aa30d"},
        {"sans, open outlines", LetterFont::Sans, Outlines::Open, "ccec996bbaebf2c4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadText(c.font, c.outlines);
        ComputeVoronoi(vdComputeOptions{});
        EXPECT_EQ(DiagramFingerprint(), c.fingerprint);
    }
}

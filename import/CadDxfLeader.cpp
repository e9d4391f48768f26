/*
 * Reads the two kinds of leader records from their code and value pairs and turns them into drawn
 * geometry, gathered in a DxfDrawn as paths, arrowheads, texts and placed blocks. Parsing and
 * drawing are separate steps joined only by the record. A multileader keeps its text style, arrow
 * and block as handles, which become names through the tables when it is drawn. Both kinds send
 * their points through the same helpers, which drop repeated points, place the arrowhead and then
 * lay the line or curve from where the arrowhead leaves off.
 */
#include "import/CadDxfLeader.h"

#include "import/CadAngles.h"

#include "geometry/vdZeroLength.h"

#include <cmath>

using namespace dz::geometry;

namespace cad_detail {
namespace {

// The path of a leader through the points: lines, or the curve through
// them.
void AddLeaderPath(DxfDrawn& drawn, const std::vector<gePoint2>& points, bool spline, double tolerance)
{
    // Two points give a straight line either way, so a curve is tried only from three points up.
    if (!spline || points.size() < 3) {
        drawn.AddPolyline(points, tolerance);
        return;
    }
    CadSplineData curve;
    curve.fitPoints = points;
    // When the points make no curve, the leader still appears, as straight lines through the same
    // points.
    if (auto path = dz::import::SplineToContour(curve, tolerance))
        drawn.paths.push_back(std::move(path));
    else
        drawn.AddPolyline(points, tolerance);
}

// The points without those that repeat the one before: a segment of no
// length has no direction for the arrowhead, and a curve cannot pass
// through one point twice in a row.
std::vector<gePoint2> WithoutRepeats(const std::vector<gePoint2>& points)
{
    std::vector<gePoint2> kept;
    kept.reserve(points.size());
    // Each point is compared with the last one kept, not the last one given, so tiny steps add up:
    // of points at 0, 0.6 and 1.2 times kZeroLineLength along a line, the first and third stay.
    for (const gePoint2& p : points)
        if (kept.empty() || !p.IsCoincident(kept.back(), kZeroLineLength))
            kept.push_back(p);
    return kept;
}

// Lines through the points with an arrowhead at the first, pointing away
// from the next point apart from it.
void AddArrowedPath(DxfDrawn& drawn, const std::vector<gePoint2>& given, bool arrow, const std::string& arrowBlock,
                    double arrowSize, bool spline, double tolerance)
{
    std::vector<gePoint2> points = WithoutRepeats(given);
    // With fewer than two distinct points there is no direction, so neither arrowhead nor line is
    // drawn.
    if (points.size() < 2)
        return;
    // This must come before the path is laid: the point AddArrowhead returns replaces the first
    // one, and the line starts there. The direction cannot be zero, since repeats are gone by now.
    if (arrow)
        points.front() = AddArrowhead(drawn, arrowBlock, points[0], points[0] - points[1], arrowSize, tolerance);
    AddLeaderPath(drawn, points, spline, tolerance);
}

// The multileader's sections, as the file nests them.
enum class Section { entity, context, branch, line };

} // namespace

DxfLeaderRecord ParseLeader(const DxfPairs& pairs, const DxfTables& tables)
{
    DxfLeaderRecord leader;
    gePoint2 vertex{0.0, 0.0};
    for (const DxfPair& p : pairs) {
        switch (p.code) {
        case 3: leader.dimStyle = PairTrimmed(p.value); break;
        case 71: leader.arrow = PairInteger(p.value, 1) != 0; break;
        case 72: leader.spline = PairInteger(p.value) == 1; break;
        case 10: vertex.x = PairReal(p.value); break;
        // The y value completes a vertex; the x from code 10 waits in `vertex` until then.
        case 20:
            vertex.y = PairReal(p.value);
            leader.vertices.push_back(vertex);
            break;
        default: break;
        }
    }
    // Resolved after the loop, once the style name is known wherever code 3 stood among the pairs;
    // the entity's own overrides then go on top of that style.
    leader.style = WithOverrides(tables.DimStyle(leader.dimStyle), pairs);
    return leader;
}

// Walks the pairs with the current section as its state, because the same code means different
// things at each level: 10 is a vertex inside a line but the landing inside a branch, and 290
// tells of text in the context but of the landing in the entity.
DxfMultiLeaderRecord ParseMultiLeader(const DxfPairs& pairs)
{
    DxfMultiLeaderRecord m;
    m.text.attachment = 1;
    m.text.direction = {1.0, 0.0};
    Section section = Section::entity;
    // Negative means the context gave no size; a size of 0 counts as given.
    double arrowSize = -1.0;
    gePoint2 point{0.0, 0.0};
    for (const DxfPair& p : pairs) {
        const std::string_view v = p.value;
        if (p.code == 300 && PairName(v) == "CONTEXT_DATA{") {
            section = Section::context;
            continue;
        }
        if (p.code == 302 && PairName(v) == "LEADER{" && section == Section::context) {
            section = Section::branch;
            m.branches.emplace_back();
            continue;
        }
        // Code 304 also carries the text in the context, so it opens a line only inside a branch
        // and with this marker.
        if (p.code == 304 && PairName(v) == "LEADER_LINE{" && section == Section::branch) {
            section = Section::line;
            m.branches.back().lines.emplace_back();
            continue;
        }
        // A closing code climbs one level, so a branch's remaining values may follow its lines and
        // still reach the same branch.
        if ((p.code == 305 && section == Section::line) || (p.code == 303 && section == Section::branch)) {
            section = section == Section::line ? Section::branch : Section::context;
            continue;
        }
        // Back at entity level, the pairs after the context are read with the entity's meanings.
        if (p.code == 301 && section == Section::context) {
            section = Section::entity;
            continue;
        }
        switch (section) {
        case Section::line:
            if (p.code == 10)
                point.x = PairReal(v);
            else if (p.code == 20)
                point.y = PairReal(v), m.branches.back().lines.back().vertices.push_back(point);
            break;
        case Section::branch: {
            // There is a branch to take here, since the section is entered only after one has been
            // appended.
            DxfMultiLeaderBranch& b = m.branches.back();
            if (p.code == 10)
                b.landing.x = PairReal(v), b.hasLanding = true;
            else if (p.code == 20)
                b.landing.y = PairReal(v);
            else if (p.code == 11)
                b.dogleg.x = PairReal(v);
            else if (p.code == 21)
                b.dogleg.y = PairReal(v);
            else if (p.code == 40)
                b.doglegLength = PairReal(v);
            break;
        }
        case Section::context:
            switch (p.code) {
            case 41: m.text.height = PairReal(v, 1.0); break;
            case 140: arrowSize = PairReal(v, -1.0); break;
            case 290: m.hasText = PairInteger(v) != 0; break;
            case 304: m.text.text = PairText(v); break;
            case 340: m.textStyle = PairHandle(v); break;
            case 31: m.text.extrusionDown = PairReal(v, 1.0) < 0.0; break;
            case 12: m.text.insertion.x = PairReal(v); break;
            case 22: m.text.insertion.y = PairReal(v); break;
            case 13: m.text.direction.x = PairReal(v); break;
            case 23: m.text.direction.y = PairReal(v); break;
            case 43: m.text.width = PairReal(v); break;
            case 45: m.text.lineSpacing = PairReal(v, 1.0); break;
            case 171: m.text.attachment = static_cast<int>(PairInteger(v, 1)); break;
            case 296: m.hasBlock = PairInteger(v) != 0; break;
            case 341: m.block = PairHandle(v); break;
            case 15: m.blockLocation.x = PairReal(v); break;
            case 25: m.blockLocation.y = PairReal(v); break;
            case 16: m.blockScale.x = PairReal(v, 1.0); break;
            case 26: m.blockScale.y = PairReal(v, 1.0); break;
            case 46: m.blockRotationRadians = PairReal(v); break;
            default: break;
            }
            break;
        case Section::entity:
            switch (p.code) {
            case 170: m.lineType = static_cast<int>(PairInteger(v, 1)); break;
            case 290: m.landing = PairInteger(v, 1) != 0; break;
            case 291: m.dogleg = PairInteger(v, 1) != 0; break;
            case 342: m.arrowBlock = PairHandle(v); break;
            case 42: m.arrowSize = PairReal(v, m.arrowSize); break;
            default: break;
            }
            break;
        }
    }
    // The context's arrow size is the one drawn; the entity's stands in.
    if (arrowSize >= 0.0)
        m.arrowSize = arrowSize;
    return m;
}

DxfDrawn DrawLeader(const DxfLeaderRecord& leader, const DxfTables& tables, double tolerance)
{
    DxfDrawn drawn;
    const std::string arrowBlock = leader.style.leaderArrow != 0 ? tables.NameOf(leader.style.leaderArrow) : "";
    // The style's arrow size is multiplied by its scale: 2.5 at a scale of 4 draws an arrowhead of
    // 10.
    AddArrowedPath(drawn, leader.vertices, leader.arrow, arrowBlock, leader.style.arrowSize * leader.style.scale,
                   leader.spline, tolerance);
    return drawn;
}

DxfDrawn DrawMultiLeader(const DxfMultiLeaderRecord& m, const DxfTables& tables, double tolerance)
{
    DxfDrawn drawn;
    const std::string arrowBlock = m.arrowBlock != 0 ? tables.NameOf(m.arrowBlock) : "";
    for (const DxfMultiLeaderBranch& branch : m.branches) {
        // A line type of 0 leaves out the lines and doglegs of all branches, while text and block
        // below are still drawn.
        if (m.lineType == 0)
            break;
        for (const DxfMultiLeaderLine& line : branch.lines) {
            std::vector<gePoint2> points = line.vertices;
            // The landing ends each line unless the line already stops exactly there; a nearly
            // equal point is dropped later with the repeats.
            if (branch.hasLanding && (points.empty() || !points.back().IsCoincident(branch.landing, 0.0)))
                points.push_back(branch.landing);
            AddArrowedPath(drawn, points, true, arrowBlock, m.arrowSize, m.lineType == 2, tolerance);
        }
        const double length = branch.dogleg.Length();
        // The dogleg's vector gives only the direction, and dividing by its length needs that to
        // be above 0. A vector of (3, 4) with a dogleg length of 10 runs from the landing by (6,
        // 8).
        if (m.landing && m.dogleg && branch.hasLanding && branch.doglegLength > 0.0 && length > 0.0)
            drawn.AddPolyline({branch.landing, branch.landing + branch.dogleg * (branch.doglegLength / length)},
                              tolerance);
    }
    if (m.hasText && !m.text.text.empty()) {
        // Works on a copy, as the record is const; when the style handle gives no name, the text
        // keeps the style it had.
        DxfTextRecord text = m.text;
        const std::string style = tables.NameOf(m.textStyle);
        if (!style.empty())
            text.style = PairName(style);
        drawn.texts.push_back({std::move(text), true});
    }
    if (m.hasBlock && m.block != 0) {
        const double degrees = dz::import::RadiansToDegrees(m.blockRotationRadians);
        drawn.blocks.push_back({tables.NameOf(m.block), TranslationMatrix2D(m.blockLocation - gePoint2(0.0, 0.0)) *
                                                            dz::import::TurnOfDegrees(degrees) *
                                                            ScalingMatrix2D(m.blockScale)});
    }
    return drawn;
}

} // namespace cad_detail

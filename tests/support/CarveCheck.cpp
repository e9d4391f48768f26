#include "tests/support/CarveCheck.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "machining/mcCompositeToolpath.h"
#include "machining/mcMoveList.h"
#include "machining/mcToolpath.h"
#include "tests/support/LetterOutlines.h"

#include <QList>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kScale = 0.01;
constexpr double kAdvance = 18.0;
// Coordinates pass through single precision in move lists: a point this
// close to the outline counts as on it.
constexpr double kFloatRounding = 1e-4;
// Pieces farther apart than this from a point cannot hold its nearest edge.
constexpr double kReach = 50.0;

double SegmentDistance(const gePoint2& p, const gePoint2& a, const gePoint2& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

void Collect(const mcToolpath& toolpath, std::vector<gePoint3>& points)
{
    if (const auto* composite = dynamic_cast<const mcCompositeToolpath*>(&toolpath)) {
        for (int i = 0; i < composite->GetChildCount(); ++i)
            Collect(*composite->GetChild(i), points);
        return;
    }
    for (mcMoveWalk walk(toolpath.MoveBytes(), false); !walk.AtEnd(); walk.Next()) {
        const std::int32_t type = walk.Type();
        if (type == MoveFeed || type == MovePlunge) {
            const mcMovePoint e = walk.End();
            points.push_back(gePoint3{e.x, e.y, e.z});
        }
    }
}

} // namespace

std::string FixtureLetters(int count)
{
    const std::vector<char>& letters = CommittedLetters();
    std::string text;
    for (int i = 0; i < count; ++i)
        text += letters[static_cast<std::size_t>(i) % letters.size()];
    return text;
}

std::unique_ptr<vdContourGroup> FixtureText(const std::string& text)
{
    auto group = std::make_unique<vdContourGroup>();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const LetterOutline outline = LoadLetterOutline(text[i]);
        for (const LetterContour& points : outline.contours) {
            auto c = std::make_unique<vdContour>(-1, 0.001);
            for (std::size_t k = 0; k < points.size(); ++k) {
                const LetterPoint& a = points[k];
                const LetterPoint& b = points[(k + 1) % points.size()];
                c->AddLine2D({a.x * kScale + i * kAdvance, a.y * kScale}, {b.x * kScale + i * kAdvance, b.y * kScale},
                             1);
            }
            group->AddTail(std::move(c));
        }
    }
    return group;
}

CarveChecker::CarveChecker(const vdContourGroup& outline, double slope, double flatDepth, double tolerance)
    : slope_(slope), flatDepth_(flatDepth), tolerance_(tolerance)
{
    // Contours whose boxes overlap form one piece (a letter and its holes).
    for (const vdContour* c : outline) {
        std::vector<gePoint2> loop;
        c->Flatten(loop, 0.001);
        const geBox2 box = c->BoundingBox2D();
        auto piece = std::find_if(pieces_.begin(), pieces_.end(), [&](const Piece& p) {
            return box.minX <= p.box.maxX && box.maxX >= p.box.minX && box.minY <= p.box.maxY &&
                   box.maxY >= p.box.minY;
        });
        if (piece == pieces_.end()) {
            pieces_.push_back(Piece{});
            piece = std::prev(pieces_.end());
        }
        piece->box.Merge(box);
        piece->loops.push_back(std::move(loop));
    }
}

double CarveChecker::Distance(const gePoint2& p, bool& inside) const
{
    double best = DBL_MAX;
    inside = false;
    for (const Piece& piece : pieces_) {
        if (p.x < piece.box.minX - kReach || p.x > piece.box.maxX + kReach)
            continue;
        for (const std::vector<gePoint2>& loop : piece.loops) {
            const std::size_t n = loop.size();
            for (std::size_t i = 0; i < n; ++i) {
                const gePoint2& a = loop[i];
                const gePoint2& b = loop[(i + 1) % n];
                best = std::min(best, SegmentDistance(p, a, b));
                if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
                    inside = !inside;
            }
        }
    }
    return best;
}

void CarveChecker::CheckPoint(double x, double y, double z, CarveReport& report) const
{
    bool inside = false;
    const double d = Distance({x, y}, inside);
    double exact = d * slope_;
    if (flatDepth_ > 0.0)
        exact = std::min(exact, flatDepth_);
    const double depth = -z;
    ++report.points;
    report.deepest = std::max(report.deepest, depth);
    if (!inside && d > kFloatRounding) {
        ++report.outside;
        report.farthestOutside = std::max(report.farthestOutside, d);
        exact = 0.0;
    }
    const double error = std::fabs(depth - exact);
    report.worstError = std::max(report.worstError, error);
    if (error <= tolerance_)
        ++report.exact;
    if (depth > exact + tolerance_)
        ++report.deeper;
}

CarveReport CarveChecker::Check(const mcToolpath& toolpath) const
{
    std::vector<gePoint3> points;
    Collect(toolpath, points);
    CarveReport report;
    for (const gePoint3& p : points)
        CheckPoint(p.x, p.y, p.z, report);
    return report;
}

// The cutting points of a G-code file in millimetres (G1 moves only; the
// millimetre post-processor writes arcs as chains of them).
std::vector<gePoint3> GcodeCuttingPoints(const QByteArray& file)
{
    std::vector<gePoint3> points;
    gePoint3 at{0, 0, 0};
    int motion = 0;
    for (QByteArray line : file.split('\n')) {
        line = line.trimmed();
        bool moved = false;
        for (const QByteArray& word : line.split(' ')) {
            if (word.isEmpty())
                continue;
            const double value = word.mid(1).toDouble();
            switch (word[0]) {
            case 'G':
                if (value <= 3)
                    motion = static_cast<int>(value);
                break;
            case 'X':
                at.x = value;
                moved = true;
                break;
            case 'Y':
                at.y = value;
                moved = true;
                break;
            case 'Z':
                at.z = value;
                moved = true;
                break;
            default: break;
            }
        }
        if (moved && motion == 1)
            points.push_back(at);
    }
    return points;
}

// The group's contours as chains of lines, flattened at `tolerance` the way
// the Voronoi build flattens curves.
std::unique_ptr<vdContourGroup> FlattenedOutline(const vdContourGroup& group, double tolerance)
{
    auto lines = std::make_unique<vdContourGroup>();
    for (const vdContour* c : group) {
        std::vector<gePoint2> points;
        c->Flatten(points, tolerance);
        auto contour = std::make_unique<vdContour>(-1, 0.001);
        for (std::size_t k = 0; k + 1 < points.size(); ++k)
            contour->AddLine2D(points[k], points[k + 1], 1);
        lines->AddTail(std::move(contour));
    }
    return lines;
}

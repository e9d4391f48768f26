/*
 * Builds letter outlines to carve and measures a toolpath or a G-code file against the depths an
 * outline calls for. The checker flattens the outline once into an index, and its verdicts rest on
 * the distance and inside answers of that index. Check judges end points alone, through
 * CheckPoint; the along-moves checks cut lines and arcs into samples, let Sample gather flags over
 * one move and let Count turn them into per-move totals. Depth is minus Z throughout, so the top
 * of the material has to lie at Z 0.
 */
#include "tests/support/CarveCheck.h"

#include "geometry/vdArcSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "machining/mcCompositeToolpath.h"
#include "machining/mcMoveList.h"
#include "machining/mcToolpath.h"
#include "tests/support/LetterOutlines.h"
#include "tests/support/OutlineIndex.h"

#include <QList>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <map>

namespace {

constexpr double kScale = 0.01;
constexpr double kAdvance = 18.0;
// Coordinates pass through single precision in move lists: a point this
// close to the outline counts as on it.
constexpr double kFloatRounding = 1e-4;
// The grid of the outline's edges: cells of this side.
constexpr double kIndexCell = 0.5;
// Moves are walked in steps of this length (along the arc for arcs).
constexpr double kSampleStep = 0.002;
// A move shorter than this sideways only goes up or down.
constexpr double kSideways = 1e-6;
// A G20 file's inches.
constexpr double kMmPerInch = 25.4;

// Goes through composites depth first and appends to points in child order. Only end points are
// taken, so the place where a cutting move starts is seen only if an earlier cutting move ended
// there.
void Collect(const mcToolpath& toolpath, std::vector<gePoint3>& points)
{
    if (const auto* composite = dynamic_cast<const mcCompositeToolpath*>(&toolpath)) {
        for (int i = 0; i < composite->GetChildCount(); ++i)
            Collect(*composite->GetChild(i), points);
        return;
    }
    for (mcMoveWalk walk(toolpath.MoveBytes(), {.arcsWhole = false}); !walk.AtEnd(); walk.Next()) {
        const std::int32_t type = walk.Type();
        if (type == MoveFeed || type == MovePlunge) {
            const mcMovePoint e = walk.End();
            points.push_back(gePoint3{e.x, e.y, e.z});
        }
    }
}

} // namespace

std::string FixtureLetters(int count, LetterFont font)
{
    const std::vector<char>& letters = CommittedLetters(font);
    std::string text;
    // Cycles through the letters: with A, B and C committed, a count of 5 gives ABCAB. The list
    // must not be empty, as its size is the divisor.
    for (int i = 0; i < count; ++i)
        text += letters[static_cast<std::size_t>(i) % letters.size()];
    return text;
}

std::unique_ptr<vdContourGroup> FixtureText(const std::string& text, LetterFont font)
{
    auto group = std::make_unique<vdContourGroup>();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const LetterOutline outline = LoadLetterOutline(text[i], font);
        for (const LetterContour& points : outline.contours) {
            auto c = std::make_unique<vdContour>(-1, 0.001);
            // The modulo joins the last point back to the first, which closes the contour. The
            // sideways shift comes from the index in the text, so a character that yields no
            // contours still takes up its 18 mm.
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

CarveChecker::CarveChecker(const vdContourGroup& outline, double slope, double flatDepth, double tolerance,
                           double tipRadius)
    : slope_(slope), flatDepth_(flatDepth), tolerance_(tolerance), tipRadius_(tipRadius)
{
    std::vector<std::vector<gePoint2>> loops;
    for (const vdContour* c : outline) {
        std::vector<gePoint2> loop;
        c->Flatten(loop, 0.001);
        // Leaves out a repeated closing point, so that the index receives each loop without its
        // start given twice. The size test keeps a loop of one point from being emptied, since its
        // front and back are the same point.
        if (loop.size() > 1 && loop.front() == loop.back())
            loop.pop_back();
        loops.push_back(std::move(loop));
    }
    index_ = std::make_unique<OutlineIndex>(loops, kIndexCell);
}

// Defined here because the header only declares OutlineIndex, and unique_ptr needs the complete
// type to delete it.
CarveChecker::~CarveChecker() = default;

double CarveChecker::Distance(const gePoint2& p, bool& inside) const
{
    return index_->Distance(p, inside);
}

double CarveChecker::ExactDepth(double distance, bool inside) const
{
    if (!inside)
        return 0.0;
    // With tip radius 0.5 and slope 1, a distance of 2 gives 1.5, and a flat depth of 1 caps that
    // to 1. A distance of 0.3 lies within the tip's radius and gives 0, not a negative depth.
    const double exact = std::max(0.0, distance - tipRadius_) * slope_;
    return flatDepth_ > 0.0 ? std::min(exact, flatDepth_) : exact;
}

void CarveChecker::CheckPoint(double x, double y, double z, CarveReport& report) const
{
    bool inside = false;
    const double d = Distance({x, y}, inside);
    // A point that rounding pushed just over the outline is judged as if inside, so it is allowed
    // the tiny depth of its distance. The outside count below uses the same limit, so the two
    // agree.
    const double exact = ExactDepth(d, inside || d <= kFloatRounding);
    const double depth = -z;
    ++report.points;
    report.deepest = std::max(report.deepest, depth);
    if (!inside && d > kFloatRounding) {
        ++report.outside;
        report.farthestOutside = std::max(report.farthestOutside, d);
    }
    const double error = std::fabs(depth - exact);
    report.worstError = std::max(report.worstError, error);
    if (error <= tolerance_)
        ++report.exact;
    // Only excess depth counts here. A point too shallow by more than the tolerance is in neither
    // exact nor deeper and shows up only in worstError.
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

// Judges one sample and adds to the flags of its move without ever clearing them, so a move with
// many bad samples is still counted once. Unlike CheckPoint it makes no allowance for rounding at
// the outline: a sample just outside has an exact depth of 0.
void CarveChecker::Sample(const gePoint3& p, bool sideways, double reachLimit, MoveFlags& flags,
                          MoveReport& report) const
{
    ++report.samples;
    bool inside = false;
    const double d = Distance(p.XY(), inside);
    const double exact = ExactDepth(d, inside);
    const double depth = -p.z;
    // The worst value starts at 0, so the recorded place keeps its default unless some sample lies
    // deeper than exact.
    if (depth - exact > report.worstDeeper) {
        report.worstDeeper = depth - exact;
        report.worstDeeperAt = p;
    }
    flags.deeper = flags.deeper || depth - exact > tolerance_;
    // Plunges and retracts pass through depths above the surface on their way, so only sideways
    // travel is held to it. Travel at exactly Z 0 is compared too.
    if (sideways && depth >= 0.0) {
        report.worstOffSurface = std::max(report.worstOffSurface, std::fabs(depth - exact));
        flags.offSurface = flags.offSurface || std::fabs(depth - exact) > tolerance_;
    }
    if (depth > 0.0) {
        // The cutter's radius where it meets the top at this depth. With slope 1 and a sharp tip,
        // depth 2 gives radius 2: at 2 inside the outline it just touches (past 0), while at 0.1
        // outside it reaches 2.1 past.
        const double radius = tipRadius_ + depth / slope_;
        const double past = inside ? radius - d : radius + d;
        if (past > report.worstPast) {
            report.worstPast = past;
            report.worstPastAt = p;
        }
        flags.past = flags.past || past > reachLimit;
    }
}

void CarveChecker::Count(const MoveFlags& flags, MoveReport& report) const
{
    report.deeper += flags.deeper ? 1 : 0;
    report.offSurface += flags.offSurface ? 1 : 0;
    report.past += flags.past ? 1 : 0;
}

// Samples both ends and evenly between them. The length is the larger of the sideways and vertical
// travel, so neither advances more than kSampleStep at a time: 0.005 long gives 3 steps and 4
// samples. The minimum of one step keeps a move of no length from dividing by zero.
void CarveChecker::WalkLine(const gePoint3& a, const gePoint3& b, double reachLimit, MoveReport& report) const
{
    const double sideways = std::hypot(b.x - a.x, b.y - a.y);
    const double length = std::max(sideways, std::fabs(b.z - a.z));
    const int steps = std::max(1, static_cast<int>(std::ceil(length / kSampleStep)));
    MoveFlags flags;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        Sample(a + (b - a) * t, sideways > kSideways, reachLimit, flags, report);
    }
    ++report.moves;
    Count(flags, report);
}

void CarveChecker::WalkArc(const gePoint3& a, const gePoint3& b, const gePoint2& centre, bool clockwise,
                           double reachLimit, MoveReport& report) const
{
    // The two radii can differ slightly through rounding. Blending from one to the other makes the
    // last sample land on b instead of beside it.
    const double r0 = std::hypot(a.x - centre.x, a.y - centre.y);
    const double r1 = std::hypot(b.x - centre.x, b.y - centre.y);
    const double a0 = std::atan2(a.y - centre.y, a.x - centre.x);
    double a1 = std::atan2(b.y - centre.y, b.x - centre.x);
    // An arc back to its start is a full circle.
    if (clockwise && a1 >= a0)
        a1 -= 2 * M_PI;
    // atan2 jumps at 180 degrees, so the end angle is shifted by a turn to lie on the right side
    // of the start. Counterclockwise from 170 to -170 degrees becomes 170 to 190, a sweep of 20
    // instead of 340 the wrong way.
    if (!clockwise && a1 <= a0)
        a1 += 2 * M_PI;
    const double length = std::fabs(a1 - a0) * std::max(r0, r1);
    const int steps = std::max(1, static_cast<int>(std::ceil(length / kSampleStep)));
    MoveFlags flags;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double angle = a0 + (a1 - a0) * t;
        const double r = r0 + (r1 - r0) * t;
        Sample({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle), a.z + (b.z - a.z) * t}, true,
               reachLimit, flags, report);
    }
    ++report.arcs;
    Count(flags, report);
}

// Walks each leaf twice, first with arcs broken into lines and then for its whole arcs alone. An
// arc therefore adds to both moves and arcs, and a fault on it can be counted in both passes.
MoveReport CarveChecker::CheckAlongMoves(const mcToolpath& toolpath, double reachLimit) const
{
    MoveReport report;
    std::vector<const mcToolpath*> leaves;
    // A std::function rather than a plain lambda, because it has to call itself by name.
    const std::function<void(const mcToolpath&)> collect = [&](const mcToolpath& t) {
        if (const auto* composite = dynamic_cast<const mcCompositeToolpath*>(&t)) {
            for (int i = 0; i < composite->GetChildCount(); ++i)
                collect(*composite->GetChild(i));
            return;
        }
        leaves.push_back(&t);
    };
    collect(toolpath);
    const auto point = [](const mcMovePoint& p) { return gePoint3{p.x, p.y, p.z}; };
    for (const mcToolpath* leaf : leaves) {
        for (mcMoveWalk walk(leaf->MoveBytes(), {.arcsWhole = false}); !walk.AtEnd(); walk.Next())
            if (walk.Type() == MoveFeed || walk.Type() == MovePlunge)
                WalkLine(point(walk.Start()), point(walk.End()), reachLimit, report);
        for (mcMoveWalk walk(leaf->MoveBytes(), {.arcsWhole = true}); !walk.AtEnd(); walk.Next()) {
            if (walk.Type() != MoveArc)
                continue;
            const mcArcMoveRecord arc = dz::machining::ReadArcRecord(walk.Record(), 0);
            const gePoint3 a = point(walk.Start()), b = point(walk.End());
            gePoint3 centre;
            dz::geometry::ArcRadiusAndCentre(a, b, arc.bulge, centre);
            // A negative bulge marks a clockwise arc.
            WalkArc(a, b, centre.XY(), arc.bulge < 0.0, reachLimit, report);
        }
    }
    return report;
}

// Keeps unit scale, position and motion mode from line to line, as G-code modes stay in force
// until changed. The position starts at the origin in mode G0. Words must be separated by spaces,
// each a letter followed by its number.
MoveReport CarveChecker::CheckGcodeAlongMoves(const QByteArray& file, double reachLimit) const
{
    MoveReport report;
    double scale = 1.0;
    gePoint3 at{0, 0, 0};
    int motion = 0;
    for (QByteArray line : file.split('\n')) {
        line = line.trimmed();
        std::map<char, double> words;
        for (const QByteArray& word : line.split(' ')) {
            if (word.isEmpty())
                continue;
            const double value = word.mid(1).toDouble();
            // Units are tested before motion, and the scale is applied only once the whole line is
            // read, so a G20 also holds for coordinates on its own line. Other G numbers above 3
            // end up in words, where nothing uses them.
            if (word[0] == 'G' && value == 20)
                scale = kMmPerInch;
            else if (word[0] == 'G' && value == 21)
                scale = 1.0;
            else if (word[0] == 'G' && value <= 3)
                motion = static_cast<int>(value);
            else
                words[word[0]] = value;
        }
        // A line that only sets a mode has already taken effect by now and has no travel to walk.
        if (!words.contains('X') && !words.contains('Y') && !words.contains('Z'))
            continue;
        gePoint3 to = at;
        if (words.contains('X'))
            to.x = words['X'] * scale;
        if (words.contains('Y'))
            to.y = words['Y'] * scale;
        if (words.contains('Z'))
            to.z = words['Z'] * scale;
        if (motion == 1)
            WalkLine(at, to, reachLimit, report);
        else if (motion == 2 || motion == 3)
            WalkArc(at, to, {at.x + words['I'] * scale, at.y + words['J'] * scale}, motion == 2, reachLimit, report);
        // Rapid moves are not walked but still update the position, or the next cut would be
        // measured from the wrong start.
        at = to;
    }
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
                // Codes above 3, such as G21 or G90, leave the motion mode as it was.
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
        // Decided after the whole line is read, so word order does not matter. Axes not named keep
        // their earlier values: after Z-1, a line G1 X5 gives a point at depth 1.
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
        // Writing k + 1 < size keeps an empty list from wrapping below zero. Nothing joins the
        // last point to the first here, so the result is closed only where the flattened points
        // end at their start. A contour that yields no lines is still added, which keeps the
        // group's count and order.
        for (std::size_t k = 0; k + 1 < points.size(); ++k)
            contour->AddLine2D(points[k], points[k + 1], 1);
        lines->AddTail(std::move(contour));
    }
    return lines;
}

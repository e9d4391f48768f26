// The tool's side of the material-removal simulation: binding a tool to a
// height grid, stamping moves, points and cell windows into it, and the
// display wireframes drawn at the tool's position.

#include "machining/mcTool.h"

#include "import/veContourData.h"
#include "machining/mcStampMonitor.h"
#include "machining/mcToolStampLoops.h"
#include "geometry/rlfRelief.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Level moves: a z change within this counts as level.
constexpr float kLevelToleranceMM = 0.001f;
constexpr float kLevelToleranceInch = 0.0000393700787f;
// Moves longer than this many stamping steps are swept as a band.
constexpr float kLongMoveSteps = 5.0f;
// A move is stamped at the stamping step, but never in more points than
// this: far beyond any move over a real grid, it keeps a corrupt or
// far-away move from running for hours.
constexpr double kMostStampsPerMove = 1 << 20;
// Wireframe points come from the outline at this tolerance.
constexpr double kWireToleranceMM = 0.001;
constexpr double kWireToleranceInch = 0.0000393700787;
// A wireframe is drawn from at most this many outline points; a longer
// outline is thinned evenly (its last point kept), so that a damaged or
// huge outline cannot make a drawing of millions of points.
constexpr std::size_t kMostWireOutlinePoints = 16384;
// Outline points this close to the axis get no ring.
constexpr double kRingMinRadius = 0.001;
// Points at this fraction of the maximum radius or more get a full ring.
constexpr double kRingRadiusFraction = 0.999;
constexpr int kRingSegments = 20;
constexpr int kProfileTurns = 4;
// Start angles of the three wireframes, in radians.
constexpr double kWireStartAngles[mcToolDrawState::kWireframeCount] = {0.0, 30.0, 60.0};

bool UsableCells(const rlfRelief& grid)
{
    const float cx = grid.GetCellX();
    const float cy = grid.GetCellY();
    return grid.HasTiles() && std::isfinite(cx) && std::isfinite(cy) && cx > 0.0f && cy > 0.0f;
}

// A cell index (or a half width) in a range where later sums cannot
// overflow; false for a value that is not a number.
bool ToIndex(double value, long long& index)
{
    // Far beyond any grid; windows are clamped to the grid afterwards.
    constexpr double kFar = 1e12;
    if (std::isnan(value))
        return false;
    index = static_cast<long long>(std::clamp(value, -kFar, kFar));
    return true;
}

} // namespace

float dz::machining::DistanceToSegmentSq(const mcMovePoint& c, const mcMovePoint& a, const mcMovePoint& b)
{
    const float vx = b.x - a.x;
    const float vy = b.y - a.y;
    const float wx = c.x - a.x;
    const float wy = c.y - a.y;
    const float vw = vx * wx + vy * wy;
    const float vv = vx * vx + vy * vy;
    if (vw <= 0.0f || vw >= vv)
        return -1.0f;
    const float f = vw / vv;
    const float px = a.x + vx * f - c.x;
    const float py = a.y + vy * f - c.y;
    return px * px + py * py;
}

bool mcTool::BeginStamping(rlfRelief* grid, mcStampMonitor* monitor)
{
    if (grid == nullptr || !UsableCells(*grid))
        return false;
    mcToolDrawState& state = *drawState_;
    state.grid = grid;
    state.monitor = monitor;
    state.step = grid->GetMeanCellSize();
    const float limit = kLongMoveSteps * state.step;
    state.longMoveLimit = limit * limit;
    return true;
}

bool mcTool::EndStamping()
{
    mcToolDrawState& state = *drawState_;
    state.grid = nullptr;
    if (state.monitor) {
        state.monitor->Flush();
        state.monitor = nullptr;
    }
    return true;
}

bool mcTool::ClipToGrid(long long col, long long row, long long n, const rlfRelief& grid, int& col0, int& col1,
                        int& row0, int& row1)
{
    const long long cols = grid.GetCols();
    const long long rows = grid.GetRows();
    if (n < 0 || col + n < 0 || row + n < 0 || col - n >= cols || row - n >= rows)
        return false;
    col0 = static_cast<int>(std::max(col - n, 0LL));
    col1 = static_cast<int>(std::min(col + n, cols - 1));
    row0 = static_cast<int>(std::max(row - n, 0LL));
    row1 = static_cast<int>(std::min(row + n, rows - 1));
    return true;
}

float mcTool::StampAtPoint(const mcMovePoint& tip, float top, bool inMM, rlfRelief& grid)
{
    const float depth = top - tip.z;
    if (!(depth >= 0.0f))
        return 0.0f;
    const float maxRadius = std::max(GetRadius(inMM), 0.0f);
    float r = GetRadiusAtDepth(depth, inMM);
    if (!(r <= maxRadius))
        r = maxRadius;
    if (!UsableCells(grid))
        return r;

    long long col = 0, row = 0, n = 0;
    const float mean = grid.GetMeanCellSize();
    if (!ToIndex((tip.x - grid.GetOriginX()) / grid.GetCellX(), col)
        || !ToIndex((tip.y - grid.GetOriginY()) / grid.GetCellY(), row) || !ToIndex(r / mean + 0.5f, n))
        return r;
    // A window wider than the grid is clamped anyway.
    n = std::min<long long>(n, static_cast<long long>(grid.GetCols()) + grid.GetRows());
    int col0 = 0, col1 = 0, row0 = 0, row1 = 0;
    if (!ClipToGrid(col, row, n, grid, col0, col1, row0, row1))
        return r;
    if (StampIntoGrid(tip, col0, col1, row0, row1, static_cast<double>(r) * r, grid) && drawState_->monitor)
        drawState_->monitor->OnStampPoint(tip, r);
    return r;
}

float mcTool::StampAlongLine(const mcMovePoint& start, const mcMovePoint& end, bool stampStart, float top,
                             bool inMM, rlfRelief& grid, float length)
{
    const float step = drawState_->step;
    if (!(step > 0.0f) || !std::isfinite(step))
        return 0.0f;
    const double stamps = static_cast<double>(length) / step + 0.5;
    const int k = stamps >= 1.0 ? static_cast<int>(std::min(stamps, kMostStampsPerMove)) : 1;
    const float kf = static_cast<float>(k);
    const float sx = (end.x - start.x) / kf;
    const float sy = (end.y - start.y) / kf;
    const float sz = (end.z - start.z) / kf;

    if (stampStart && start.z < top)
        StampAtPoint(start, top, inMM, grid);
    // The point before the end is left out: the end stamp covers it.
    for (int j = 1; j <= k - 2; ++j) {
        mcMovePoint p = start;
        const float jf = static_cast<float>(j);
        p.x = start.x + jf * sx;
        p.y = start.y + jf * sy;
        p.z = start.z + jf * sz;
        StampAtPoint(p, top, inMM, grid);
    }
    return StampAtPoint(end, top, inMM, grid);
}

float mcTool::StampMove(const mcMovePoint& start, const mcMovePoint& end, bool stampStart, float top, bool inMM,
                        rlfRelief& grid)
{
    const mcToolDrawState& state = *drawState_;
    if (!(state.step > 0.0f) || !UsableCells(grid))
        return 0.0f;
    const float dx = start.x - end.x;
    const float dy = start.y - end.y;
    const float lengthSq = dx * dx + dy * dy;
    const float levelTolerance = inMM ? kLevelToleranceMM : kLevelToleranceInch;
    const bool longLevelMove = GetType() != mcToolType::EndMill && lengthSq > state.longMoveLimit
                               && std::fabs(start.z - end.z) <= levelTolerance;
    if (!longLevelMove)
        return StampAlongLine(start, end, stampStart, top, inMM, grid, std::sqrt(lengthSq));

    // The two end stamps cover the round ends; the band covers the stretch
    // beside the segment.
    if (stampStart)
        StampAtPoint(start, top, inMM, grid);
    const float r = StampAtPoint(end, top, inMM, grid);

    const float length = std::sqrt(lengthSq);
    const float nx = (end.y - start.y) / length * r;
    const float ny = -(end.x - start.x) / length * r;
    const float minX = std::min({start.x + nx, start.x - nx, end.x + nx, end.x - nx});
    const float maxX = std::max({start.x + nx, start.x - nx, end.x + nx, end.x - nx});
    const float minY = std::min({start.y + ny, start.y - ny, end.y + ny, end.y - ny});
    const float maxY = std::max({start.y + ny, start.y - ny, end.y + ny, end.y - ny});
    long long c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    if (!ToIndex((minX - grid.GetOriginX()) / grid.GetCellX(), c0)
        || !ToIndex((maxX - grid.GetOriginX()) / grid.GetCellX(), c1)
        || !ToIndex((minY - grid.GetOriginY()) / grid.GetCellY(), r0)
        || !ToIndex((maxY - grid.GetOriginY()) / grid.GetCellY(), r1))
        return 0.0f;
    c0 = std::max(c0, 0LL);
    r0 = std::max(r0, 0LL);
    c1 = std::min<long long>(c1, grid.GetCols() - 1);
    r1 = std::min<long long>(r1, grid.GetRows() - 1);
    if (r0 > r1 || c0 > c1)
        return 0.0f;

    const float radiusSq = r * r;
    // Cells beside the band get a height that lowers nothing.
    constexpr float kBeside = std::numeric_limits<float>::infinity();
    bool changed = false;
    for (long long row = r0; row <= r1; ++row) {
        mcMovePoint cell;
        cell.y = grid.GetOriginY() + static_cast<float>(row) * grid.GetCellY();
        changed = grid.LowerRow(static_cast<int>(row), static_cast<int>(c0), static_cast<int>(c1), [&](int col, float) {
            cell.x = grid.GetOriginX() + static_cast<float>(col) * grid.GetCellX();
            const float t = dz::machining::DistanceToSegmentSq(cell, start, end);
            if (t < 0.0f || t > radiusSq)
                return kBeside;
            // The kind's own profile, as its point stamps use it.
            return start.z + static_cast<float>(GetHeightAtRadius(FastSqrt(t), inMM));
        }) || changed;
    }
    if (!changed)
        return 0.0f;
    if (state.monitor)
        state.monitor->OnStampSegment(start, end, r);
    return r;
}

bool mcTool::StampIntoGrid(const mcMovePoint& tip, int col0, int col1, int row0, int row1, double radiusSq,
                           rlfRelief& grid)
{
    return mcStampLoops::LowerWindow(tip, col0, col1, row0, row1, radiusSq, grid,
                                     [this](float d, float) { return CurveHeight(d); });
}

float mcTool::GetGridContactHeight(double x, double y, float floor, int col0, int col1, int row0, int row1,
                                   double radiusSq, const rlfRelief& grid) const
{
    return mcStampLoops::ContactHeight(x, y, floor, col0, col1, row0, row1, radiusSq, grid,
                                       [this](float d, float) { return CurveHeight(d); });
}

// ---- Wireframes ----------------------------------------------------------

namespace {

// The wireframe a tool may change: its own, copied first (with its points
// when keepPoints) while copies of the tool share it.
std::vector<gePoint3>& OwnWireframe(std::shared_ptr<std::vector<gePoint3>>& wire, bool keepPoints)
{
    if (!wire)
        wire = std::make_shared<std::vector<gePoint3>>();
    else if (wire.use_count() > 1)
        wire = keepPoints ? std::make_shared<std::vector<gePoint3>>(*wire) : std::make_shared<std::vector<gePoint3>>();
    return *wire;
}

} // namespace

void mcTool::BuildWireframes()
{
    drawState_->wireframesComplete = false;
    if (!shape_)
        return;
    std::vector<gePoint2> points;
    if (!shape_->GetPoints(points, InMM() ? kWireToleranceMM : kWireToleranceInch))
        return;
    if (points.size() > kMostWireOutlinePoints) {
        const std::size_t stride = (points.size() + kMostWireOutlinePoints - 2) / (kMostWireOutlinePoints - 1);
        std::vector<gePoint2> thinned;
        thinned.reserve(kMostWireOutlinePoints);
        for (std::size_t i = 0; i + 1 < points.size(); i += stride)
            thinned.push_back(points[i]);
        thinned.push_back(points.back());
        points = std::move(thinned);
    }
    for (int i = 0; i < mcToolDrawState::kWireframeCount; ++i)
        BuildWireframe(i, kWireStartAngles[i], points);
    drawState_->wireframesComplete = true;
    drawState_->wireframeRadius = maxRadius_;
}

bool mcTool::TakeWireframesOf(const mcTool& source)
{
    const mcToolDrawState& from = *source.drawState_;
    if (!from.wireframesComplete || from.wireframeRadius != maxRadius_)
        return false;
    for (bool inMM : from.wireframeInMM)
        if (inMM != InMM())
            return false;
    drawState_->wireframes = from.wireframes;
    drawState_->wireframeInMM = from.wireframeInMM;
    drawState_->wireframesComplete = true;
    drawState_->wireframeRadius = maxRadius_;
    return true;
}

void mcTool::BuildWireframe(int index, double startAngle, const std::vector<gePoint2>& points)
{
    std::vector<gePoint3>& wire = OwnWireframe(drawState_->wireframes[static_cast<std::size_t>(index)], false);
    wire.clear();
    // Four full profiles through the axis, a quarter turn apart.
    for (int k = 0; k < kProfileTurns; ++k) {
        const double angle = startAngle + k * std::numbers::pi / 4.0;
        const double s = std::sin(angle);
        const double c = std::cos(angle);
        for (const gePoint2& p : points)
            wire.emplace_back(p.x * s, p.x * c, p.y);
        for (auto p = points.rbegin(); p != points.rend(); ++p)
            wire.emplace_back(-p->x * s, -p->x * c, p->y);
    }
    wire.emplace_back(0.0, 0.0, 0.0);
    // Up the axis, with a ring where the outline reaches the full radius.
    for (const gePoint2& p : points) {
        if (p.x <= kRingMinRadius)
            continue;
        wire.emplace_back(0.0, 0.0, p.y);
        if (p.x > kRingRadiusFraction * maxRadius_) {
            wire.emplace_back(0.0, p.x, p.y);
            for (int i = 0; i <= kRingSegments; ++i) {
                const double phi = i * std::numbers::pi / (kRingSegments / 2);
                wire.emplace_back(p.x * std::sin(phi), p.x * std::cos(phi), p.y);
            }
            wire.emplace_back(0.0, 0.0, p.y);
        }
    }
    drawState_->wireframeInMM[static_cast<std::size_t>(index)] = InMM();
}

const std::vector<gePoint3>& mcTool::GetWireframe(bool inMM, bool advance)
{
    mcToolDrawState& state = *drawState_;
    const int i = advance ? state.frameCounter % mcToolDrawState::kWireframeCount : 0;
    // Wraps back to 0 long before it could overflow.
    state.frameCounter = (state.frameCounter + 1) % (mcToolDrawState::kWireframeCount * 1000);
    std::shared_ptr<std::vector<gePoint3>>& shared = state.wireframes[static_cast<std::size_t>(i)];
    bool& wireInMM = state.wireframeInMM[static_cast<std::size_t>(i)];
    if (!shared)
        shared = std::make_shared<std::vector<gePoint3>>();
    if (wireInMM != inMM) {
        const double factor = inMM ? kMmPerInch : kInchPerMm;
        for (gePoint3& p : OwnWireframe(shared, true)) {
            p.x *= factor;
            p.y *= factor;
            p.z *= factor;
        }
        wireInMM = inMM;
        // Converted there and back it may differ from a built one in the
        // last bits: copies build their own from now on.
        state.wireframesComplete = false;
    }
    return *shared;
}

/*
 * Computes a raster hatch by laying parallel bands over the boundary's box, clipping them against
 * the boundary and reading the hatch lines off the band edges. The clipped pieces are handed to
 * their bands, neighbouring bands are linked, and then the lines are emitted one by one or traced
 * into paths. The order is fixed: linking needs all pieces in place, and output needs the links.
 * The bands stay in the object after a successful run, until the next run or ClearLines.
 */
#include "machining/vrRasterHatch.h"

#include "geometry/ContourGroupBoolean.h"
#include "geometry/gpcHeap.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "machining/vrRasterBlock.h"
#include "machining/vrRasterLineData.h"
#include "platform/ArchiveException.h"
#include "util/MessageBoxes.h"

#include <cmath>
#include <new>

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;
// The bands cover the circle around the box's centre through its corners,
// with a margin.
constexpr double kCoverage = 1.05;
constexpr int kIntersection = 2;

} // namespace

vrRasterHatch::vrRasterHatch(const vdContourGroup* boundary, double tolerance)
    : boundary_(boundary), tolerance_(tolerance)
{
    if (boundary_)
        boundary_->MergeBoundingBox(box_);
}

vrRasterHatch::vrRasterHatch(std::unique_ptr<vdContourGroup> boundary, double tolerance)
    : vrRasterHatch(boundary.get(), tolerance)
{
    // The group itself does not move, so boundary_, set from the same pointer, stays valid for the
    // life of the hatch.
    ownedBoundary_ = std::move(boundary);
}

vrRasterHatch::~vrRasterHatch()
{
    ClearLines();
}

void vrRasterHatch::ClearLines()
{
    lines_.clear();
}

// Bands are appended to those already held, which is why Compute clears them first. Orientation
// alternates from counter-clockwise unless oneWay is set; LinkSpans depends on that alternation to
// find twins.
bool vrRasterHatch::BuildLines(double spacing, double angle, bool oneWay)
{
    // The negated comparison also refuses a spacing that is NaN.
    if (!boundary_ || boundary_->IsEmpty() || box_.IsInvalid() || !(spacing > 0.0) || !std::isfinite(angle))
        return false;
    const gePoint2 c{(box_.minX + box_.maxX) * 0.5, (box_.minY + box_.maxY) * 0.5};
    const double a = angle * kRadiansPerDegree;
    const geVector2 d{std::cos(a), std::sin(a)};
    const geVector2 n{-std::sin(a), std::cos(a)};
    const double r = kCoverage * (c - gePoint2{box_.minX, box_.minY}).Length();
    // For a 60 by 80 box the half diagonal is 50, so r is 52.5. With spacing 10 this gives
    // floor(10.5) + 1 = 11 bands, with centre lines from -52.5 to 47.5 about the box's centre and
    // edges from -57.5 to 52.5.
    const double bands = std::floor(2.0 * r / spacing) + 1.0;
    // Tested while still a double, since converting a huge value to int would be undefined; the
    // negated form also refuses NaN.
    if (!(bands <= kMaxBands))
        return false;
    const gePoint2 first = c - r * n - r * d;
    try {
        bool clockwise = false;
        for (int k = 0; k < static_cast<int>(bands); ++k) {
            lines_.push_back(std::make_unique<vrRasterLineData>(first + (k * spacing) * n, d, 2.0 * r, spacing,
                                                                clockwise));
            if (!oneWay)
                clockwise = !clockwise;
        }
    } catch (const std::bad_alloc&) {
        ClearLines();
        return false;
    }
    return true;
}

std::unique_ptr<vdContourGroup> vrRasterHatch::MakeBandGroup(bool clockwise) const
{
    auto group = std::make_unique<vdContourGroup>();
    for (const auto& line : lines_) {
        if (line->clockwise != clockwise)
            continue;
        std::unique_ptr<vdContour> band = line->MakeBandContour(tolerance_);
        if (!band)
            return nullptr;
        group->AddTail(std::move(band));
    }
    return group;
}

std::unique_ptr<vdContour> vrRasterHatch::NextTrace()
{
    for (auto& line : lines_) {
        vrRasterBlock* block = line->NextOpenBlock();
        if (!block)
            continue;
        auto path = std::make_unique<vdContour>(-1, tolerance_);
        // The result is not checked: spans appended before a failure still make up a path, and a
        // path left empty gives null, which ends the caller's loop.
        block->Trace(nullptr, *path);
        if (path->IsEmpty())
            return nullptr;
        return path;
    }
    return nullptr;
}

std::unique_ptr<vdContourGroup> vrRasterHatch::Compute(double spacing, double angle, bool separateLines)
{
    ClearLines();
    if (!BuildLines(spacing, angle, false))
        return nullptr;
    try {
        return ComputeInsideClippingJob(separateLines);
    } catch (const std::exception&) {
        ClearLines();
        dz::util::MessageBoxText(QStringLiteral("Internal Error occured while creating raster paths"), MB_OK);
        return nullptr;
    }
}

std::unique_ptr<vdContourGroup> vrRasterHatch::ComputeInsideClippingJob(bool separateLines)
{
    std::unique_ptr<vdContourGroup> a = MakeBandGroup(true);
    std::unique_ptr<vdContourGroup> b = MakeBandGroup(false);
    if (!a || !b)
        return nullptr;
    // Bands of the two parities are clipped apart, so that no two adjacent
    // bands take part in one clipping operation.
    gpcHeap job;
    std::unique_ptr<vdContourGroup> pieces = dz::geometry::ContourGroupBoolean(boundary_, a.get(), kIntersection, tolerance_);
    std::unique_ptr<vdContourGroup> more = dz::geometry::ContourGroupBoolean(boundary_, b.get(), kIntersection, tolerance_);
    a.reset();
    b.reset();
    if (!pieces && !more)
        return nullptr;
    if (!pieces)
        pieces = std::move(more);
    else if (more)
        pieces->AppendGroup(std::move(more));

    while (std::unique_ptr<vdContour> piece = pieces->RemoveHead()) {
        for (auto& line : lines_) {
            if (line->IsInBand(*piece)) {
                line->AddBlock(std::move(piece));
                // The piece is null after the move, so the search has to stop here. A piece that
                // no band claims is destroyed at the end of its turn.
                break;
            }
        }
    }
    // Runs once all pieces are distributed, because linking compares the pieces present at that
    // moment. Only consecutive bands share an edge, so each is linked just to its successor.
    for (auto it = lines_.begin(); it != lines_.end() && std::next(it) != lines_.end(); ++it)
        (*it)->LinkTo(**std::next(it));

    auto result = std::make_unique<vdContourGroup>();
    if (separateLines) {
        for (const auto& line : lines_) {
            // Lower-edge lines run along the band and upper-edge lines against it, so taking the
            // pieces forwards and then backwards goes out along one edge and returns along the
            // other.
            line->EmitEdges(result.get(), vrBandEdge::lower, vrEmitOrder::forwards);
            line->EmitEdges(result.get(), vrBandEdge::upper, vrEmitOrder::backwards);
        }
    } else {
        while (std::unique_ptr<vdContour> path = NextTrace())
            result->AddTail(std::move(path));
    }
    if (result->IsEmpty())
        return nullptr;
    return result;
}

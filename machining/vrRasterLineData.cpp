/*
 * Represents one band of the hatch: a strip around a centre line whose two long edges carry the
 * hatch lines. It supplies the rectangle for clipping, recognises the pieces that came out of it
 * and keeps them sorted along the band. Linking, emitting and the search for an open piece then go
 * through that sorted list, and the pieces call back to IsOnEdge to tell hatch line from boundary.
 */
#include "machining/vrRasterLineData.h"

#include "geometry/geFunctions.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdLineSpan.h"
#include "machining/vrRasterBlock.h"

namespace {

// A segment shorter than this is a point, never a stretch of hatch line.
constexpr double kPointLength = 1e-7;
// Both ends of a stretch lie within 1e-5 of the edge: the clipper's integer
// grid rounds far finer than that.
constexpr double kOnEdgeSq = 1e-10;

gePoint3 At(const gePoint2& p)
{
    return gePoint3{p.x, p.y, 0.0};
}

} // namespace

vrRasterLineData::vrRasterLineData(const gePoint2& start, const geVector2& d, double bandLength, double width,
                                   bool cw)
    : origin(start), direction(d), length(bandLength), spacing(width), clockwise(cw)
{
    // The normal is the direction turned 90 degrees counter-clockwise. With start (0,0), direction
    // (1,0) and spacing 2, the lower edge lies at y -1 and the upper at y 1. The direction must
    // have unit length, or the band would be wider than the spacing.
    normal = geVector2{-d.y, d.x};
    lowerStart = origin - (spacing * 0.5) * normal;
    upperStart = origin + (spacing * 0.5) * normal;
    lowerEdge = std::make_unique<vdLineSpan>(At(lowerStart), At(lowerStart + length * direction));
    upperEdge = std::make_unique<vdLineSpan>(At(upperStart), At(upperStart + length * direction));
}

vrRasterLineData::~vrRasterLineData() = default;

std::unique_ptr<vdContour> vrRasterLineData::MakeBandContour(double tolerance) const
{
    auto band = std::make_unique<vdContour>(-1, tolerance);
    // This order is counter-clockwise whatever the clockwise flag says; the flag takes effect when
    // a vrRasterBlock orients its piece. The first corner is repeated to close the contour.
    const gePoint2 corners[] = {lowerStart, lowerStart + length * direction, upperStart + length * direction,
                                upperStart, lowerStart};
    for (int i = 0; i < 4; ++i)
        if (!band->AddLine(At(corners[i]), At(corners[i + 1]), ToTypeWord(vdSpanType::NormalLine)))
            return nullptr;
    return band;
}

bool vrRasterLineData::IsInBand(const vdContour& contour) const
{
    const gePoint2 p = contour.CentreOfGravity();
    if (p.IsInvalid())
        return false;
    const int s1 = dz::geometry::SideOfPointOnLine(p, lowerStart, lowerStart + length * direction);
    const int s2 = dz::geometry::SideOfPointOnLine(p, upperStart, upperStart + length * direction);
    // A centre between the edges is on different sides of them, one outside on the same side of
    // both. Any result but -1 counts as the other side. The ends of the band are not tested.
    return (s1 == -1) != (s2 == -1);
}

bool vrRasterLineData::AddBlock(std::unique_ptr<vdContour> piece)
{
    auto block = std::make_unique<vrRasterBlock>(std::move(piece), this);
    const double distance = (block->GetCentre() - origin).LengthSq();
    auto at = blocks.begin();
    // The origin is at the band's start, so the distance grows along the band. Equal distances
    // keep the order of insertion: a new 9 goes behind an existing 9.
    while (at != blocks.end() && ((*at)->GetCentre() - origin).LengthSq() <= distance)
        ++at;
    blocks.insert(at, std::move(block));
    return true;
}

void vrRasterLineData::LinkTo(vrRasterLineData& next)
{
    for (auto& q : next.blocks)
        for (auto& p : blocks)
            q->LinkSpans(*p);
}

bool vrRasterLineData::EmitEdges(vdContourGroup* group, vrBandEdge edge, vrEmitOrder order) const
{
    if (!group)
        return false;
    if (order == vrEmitOrder::backwards) {
        for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
            (*it)->EmitEdgeSpans(*group, edge, order);
    } else {
        for (const auto& block : blocks)
            block->EmitEdgeSpans(*group, edge, order);
    }
    return true;
}

vrRasterBlock* vrRasterLineData::NextOpenBlock()
{
    if (exhausted)
        return nullptr;
    for (auto& block : blocks)
        if (block->FindFreeRasterSpan(nullptr))
            return block.get();
    // Spares later calls the scan. AddBlock does not reset the flag, so all pieces have to be
    // added before the first call.
    exhausted = true;
    return nullptr;
}

bool vrRasterLineData::IsOnEdge(const gePoint3& start, const gePoint3& end, const EdgeTest& test) const
{
    // Without this, a tiny boundary span beside an edge would pass as hatch line, both its ends
    // being within the edge tolerance.
    if (start.XY().IsCoincident(end.XY(), kPointLength))
        return false;
    const auto onEdge = [&](const vdLineSpan& edge) {
        return edge.ClosestDistSq(start.XY(), nullptr, nullptr) < kOnEdgeSq &&
               edge.ClosestDistSq(end.XY(), nullptr, nullptr) < kOnEdgeSq;
    };
    // Both ends must be on the same edge; a side crossing from the lower to the upper edge is
    // boundary.
    if (test.lower && onEdge(*lowerEdge))
        return true;
    return test.upper && onEdge(*upperEdge);
}

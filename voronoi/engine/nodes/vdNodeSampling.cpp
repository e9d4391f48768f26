/*
 * Approximates a circle touching three sites by trying combinations of eleven evenly spaced
 * samples per segment, with point sites used as they are. NodeBySampling picks one of three
 * searches from the kinds of the edge's sites, and the search feeds its triples to a BestCircle,
 * which scores a circle by how deep the segment samples reach into it. A search stops at the first
 * circle that is good enough; otherwise the least penetrated one wins. Without a usable circle the
 * engine's restart flag is set.
 */
#include "voronoi/engine/nodes/vdNodeSampling.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/points/vdCircles.h"
#include "voronoi/engine/vdAbort.h"
#include "voronoi/engine/vdEngine.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>

namespace vd::engine {

namespace {

constexpr int kSamples = 11; // both end points and nine between

struct Sample {
    double x = 0.0;
    double y = 0.0;
};

struct Samples {
    Sample at[kSamples];
};

Samples SampleSegment(int segment)
{
    const vdEngineContext& engine = Engine();
    const SegmentSite& s = engine.segments[segment];
    const PointSite& p = engine.points[s.start];
    const PointSite& q = engine.points[s.end];
    Samples samples;
    for (int i = 0; i < kSamples; ++i) {
        // The divisor is kSamples - 1 written out, so the two must change together or the last
        // sample misses the segment's end.
        const double t = i / 10.0;
        samples.at[i] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
    }
    return samples;
}

// The deepest reach of a sample into the circle; 0 when none is inside.
double Penetration(double cx, double cy, double r, std::initializer_list<const Samples*> sets)
{
    double deepest = 0.0;
    for (const Samples* set : sets)
        for (const Sample& s : set->at) {
            const double d = std::hypot(s.x - cx, s.y - cy);
            // Samples on or outside the circle do not count. With radius 5, samples at distances 3
            // and 4 reach 2 and 1 deep, so the result is 2.
            if (d < r && r - d > deepest)
                deepest = r - d;
        }
    return deepest;
}

// Keeps the least penetrated circle; true once one is good enough.
class BestCircle {
public:
    bool Offer(const Sample& a, const Sample& b, const Sample& c, std::initializer_list<const Samples*> sets)
    {
        double cx = 0.0, cy = 0.0, radiusSquared = 0.0;
        const bool defined = CircleThroughThreePoints(a.x, a.y, b.x, b.y, c.x, c.y, cx, cy, radiusSquared);
        // Recorded before the check for a defined circle, so that Result still has a position to
        // return when no attempt succeeds.
        last_ = {false, cx, cy, std::sqrt(radiusSquared)};
        if (!defined)
            return false;
        const double penetration = Penetration(last_.x, last_.y, last_.radius, sets);
        // Strictly less, so the earliest of equally good circles is kept.
        if (penetration < bestPenetration_) {
            bestPenetration_ = penetration;
            best_ = last_;
            best_.found = true;
        }
        return penetration <= kSampledCircleExact;
    }
    // The best circle, or the last attempt's stand-in when none existed.
    SampledCircle Result() const { return best_.found ? best_ : last_; }

private:
    double bestPenetration_ = DBL_MAX;
    SampledCircle best_;
    SampledCircle last_;
};

} // namespace

// Tries at most 11 circles. Both points lie on each circle by construction, so only the segment's
// own samples are tested for penetration.
SampledCircle SampleNodeSegmentAndTwoPoints(int segment, double p1x, double p1y, double p2x, double p2y)
{
    const Samples s = SampleSegment(segment);
    BestCircle best;
    for (const Sample& si : s.at)
        if (best.Offer({p1x, p1y}, {p2x, p2y}, si, {&s}))
            break;
    return best.Result();
}

// Tries at most 121 circles, each tested against the 22 samples of both segments.
SampledCircle SampleNodeTwoSegmentsAndPoint(int s1, int s2, double px, double py)
{
    const Samples a = SampleSegment(s1), b = SampleSegment(s2);
    BestCircle best;
    for (const Sample& si : a.at)
        for (const Sample& sj : b.at)
            if (best.Offer({px, py}, si, sj, {&a, &b}))
                return best.Result();
    return best.Result();
}

// Tries at most 1331 circles, each tested against 33 samples, which makes this the costliest
// search and the early return worth most.
SampledCircle SampleNodeThreeSegments(int s1, int s2, int s3)
{
    const Samples a = SampleSegment(s1), b = SampleSegment(s2), c = SampleSegment(s3);
    BestCircle best;
    for (const Sample& si : a.at)
        for (const Sample& sj : b.at)
            for (const Sample& sk : c.at)
                if (best.Offer(si, sj, sk, {&a, &b, &c}))
                    return best.Result();
    return best.Result();
}

NodeSolution NodeBySampling(int edge, int segment)
{
    vdEngineContext& engine = Engine();
    const VDEdge& e = engine.edges[edge];
    auto pointOf = [&](int index) { return Sample{engine.points[index].x, engine.points[index].y}; };

    SampledCircle circle;
    if (e.leftKind == SiteKind::Point && e.rightKind == SiteKind::Point) {
        const Sample a = pointOf(e.leftSite), b = pointOf(e.rightSite);
        circle = SampleNodeSegmentAndTwoPoints(segment, a.x, a.y, b.x, b.y);
    } else if (e.leftKind == SiteKind::Point && e.rightKind == SiteKind::Segment) {
        const Sample a = pointOf(e.leftSite);
        circle = SampleNodeTwoSegmentsAndPoint(e.rightSite, segment, a.x, a.y);
    } else if (e.leftKind == SiteKind::Segment && e.rightKind == SiteKind::Point) {
        const Sample b = pointOf(e.rightSite);
        circle = SampleNodeTwoSegmentsAndPoint(e.leftSite, segment, b.x, b.y);
    } else if (e.leftKind == SiteKind::Segment && e.rightKind == SiteKind::Segment) {
        circle = SampleNodeThreeSegments(e.leftSite, e.rightSite, segment);
    } else {
        VoronoiAbort(kVoronoiAbortCode); // arcs never reach the insertion
    }

    NodeSolution node;
    node.x = circle.x;
    node.y = circle.y;
    node.clearance = circle.radius;
    // A circle can be reported as defined and still carry an infinite or undefined number, so
    // found also demands finite values.
    node.found = circle.found && std::isfinite(circle.x) && std::isfinite(circle.y) && std::isfinite(circle.radius);
    if (!node.found) {
        // No circle touches the three sites: a node made up here would
        // corrupt the diagram. Start over; the next run inserts in another
        // order, and the restart limit ends a hopeless case.
        if (!std::isfinite(node.x) || !std::isfinite(node.y) || !std::isfinite(node.clearance))
            node.x = node.y = node.clearance = 0.0;
        engine.restartRequested = 1;
    }
    return node;
}

} // namespace vd::engine

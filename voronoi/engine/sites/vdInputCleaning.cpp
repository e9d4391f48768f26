#include "voronoi/engine/sites/vdInputCleaning.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/sites/vdSiteEdits.h"
#include "voronoi/engine/vdAbort.h"
#include "voronoi/engine/vdEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace vd::engine {

namespace {

constexpr double kToleranceSq = kInputTolerance * kInputTolerance;
constexpr double kFineFeatureSq = kFineFeature * kFineFeature;
// A cluster is at most kInputTolerance across; moving its points to its
// centre can bring two clusters that close, so the pass looks again, a few
// times at most: what is left the insertion checks repair.
constexpr int kMergeRounds = 4;
// The bucket grid of the split search has at most this many cells a side.
constexpr int kMaxGridSide = 2048;

struct Keyed {
    double x;
    double y;
    int point;
};

// Input points by x, then y.
std::vector<Keyed> SortedInputPoints()
{
    const vdEngineContext& engine = Engine();
    std::vector<Keyed> sorted;
    const int end = engine.points.Count() - 2;
    sorted.reserve(static_cast<std::size_t>(std::max(0, end - 2)));
    for (int i = 2; i < end; ++i) {
        const PointSite& p = engine.points[i];
        if (!p.duplicate)
            sorted.push_back({p.x, p.y, i});
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const Keyed& a, const Keyed& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    return sorted;
}

struct RoundCounts {
    int joined = 0;    // points that joined another one's cluster
    int moved = 0;     // points whose coordinates changed
    bool fine = false; // two points closer than kFineFeature stay apart
};

void MarkFine(int point)
{
    Engine().points[point].fine = 1;
}

// One round of merging: every point not yet taken opens a cluster of the
// points within the tolerance of it; each cluster moves to its centre.
RoundCounts MergeRound()
{
    vdEngineContext& engine = Engine();
    const std::vector<Keyed> sorted = SortedInputPoints();
    const std::size_t n = sorted.size();
    std::vector<char> taken(n, 0);
    std::vector<std::size_t> members;
    RoundCounts counts;
    for (std::size_t i = 0; i < n; ++i) {
        if (taken[i])
            continue;
        members.clear();
        members.push_back(i);
        for (std::size_t j = i + 1; j < n && sorted[j].x - sorted[i].x < kFineFeature; ++j) {
            const double dx = sorted[j].x - sorted[i].x, dy = sorted[j].y - sorted[i].y;
            const double d = dx * dx + dy * dy;
            if (d >= kToleranceSq) {
                if (d < kFineFeatureSq) {
                    counts.fine = true;
                    MarkFine(sorted[i].point);
                    MarkFine(sorted[j].point);
                }
                continue;
            }
            if (!taken[j]) {
                taken[j] = 1;
                members.push_back(j);
            }
        }
        if (members.size() < 2)
            continue;
        counts.joined += static_cast<int>(members.size()) - 1;
        for (const std::size_t m : members)
            MarkFine(sorted[m].point);
        double cx = 0.0, cy = 0.0;
        for (const std::size_t m : members) {
            cx += sorted[m].x;
            cy += sorted[m].y;
        }
        cx /= static_cast<double>(members.size());
        cy /= static_cast<double>(members.size());
        for (const std::size_t m : members) {
            PointSite& p = engine.points[sorted[m].point];
            if (p.x != cx || p.y != cy) {
                p.x = cx;
                p.y = cy;
                ++counts.moved;
            }
        }
    }
    return counts;
}

// The input points bucketed by position (compressed rows: the points of
// cell k are items[first[k] .. first[k + 1])).
class PointBuckets {
public:
    PointBuckets()
    {
        const vdEngineContext& engine = Engine();
        const int end = engine.points.Count() - 2;
        if (end <= 2)
            return;
        minX_ = maxX_ = engine.points[2].x;
        minY_ = maxY_ = engine.points[2].y;
        for (int i = 3; i < end; ++i) {
            const PointSite& p = engine.points[i];
            minX_ = std::min(minX_, p.x);
            maxX_ = std::max(maxX_, p.x);
            minY_ = std::min(minY_, p.y);
            maxY_ = std::max(maxY_, p.y);
        }
        side_ = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(end - 2))), 1, kMaxGridSide);
        cellW_ = std::max((maxX_ - minX_) / side_, kInputTolerance);
        cellH_ = std::max((maxY_ - minY_) / side_, kInputTolerance);
        first_.assign(static_cast<std::size_t>(side_) * side_ + 1, 0);
        for (int i = 2; i < end; ++i)
            ++first_[Cell(engine.points[i]) + 1];
        for (std::size_t k = 1; k < first_.size(); ++k)
            first_[k] += first_[k - 1];
        items_.resize(static_cast<std::size_t>(end - 2));
        std::vector<int> fill(first_.begin(), first_.end() - 1);
        for (int i = 2; i < end; ++i)
            items_[static_cast<std::size_t>(fill[Cell(engine.points[i])]++)] = i;
    }

    // Calls f(point) for every input point in the cells the box meets.
    template <typename F>
    void ForEachNear(double x0, double y0, double x1, double y1, F&& f) const
    {
        if (items_.empty() || x1 < minX_ || y1 < minY_ || x0 > maxX_ || y0 > maxY_)
            return;
        const int i0 = Column(x0), i1 = Column(x1), j0 = Row(y0), j1 = Row(y1);
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j) {
                const std::size_t k = static_cast<std::size_t>(i) * side_ + j;
                for (int m = first_[k]; m < first_[k + 1]; ++m)
                    f(items_[static_cast<std::size_t>(m)]);
            }
    }

private:
    int Column(double x) const
    {
        return static_cast<int>(std::clamp((x - minX_) / cellW_, 0.0, static_cast<double>(side_ - 1)));
    }
    int Row(double y) const
    {
        return static_cast<int>(std::clamp((y - minY_) / cellH_, 0.0, static_cast<double>(side_ - 1)));
    }
    std::size_t Cell(const PointSite& p) const { return static_cast<std::size_t>(Column(p.x)) * side_ + Row(p.y); }

    double minX_ = 0.0, minY_ = 0.0, maxX_ = 0.0, maxY_ = 0.0;
    double cellW_ = 1.0, cellH_ = 1.0;
    int side_ = 1;
    std::vector<int> first_;
    std::vector<int> items_;
};

// Splits every segment at the input points that lie within the tolerance
// of its inside. Returns how many segments were split; `fine` is set when a
// point lies nearer than kFineFeature to a segment's inside without
// touching it.
int SplitAtNearPoints(bool& fine)
{
    vdEngineContext& engine = Engine();
    const int segmentCount = engine.segments.Count();
    if (segmentCount == 0)
        return 0;
    const PointBuckets buckets;
    std::vector<std::pair<double, int>> cuts;
    int split = 0;
    for (int s = 0; s < segmentCount; ++s) {
        const SegmentSite segment = engine.segments[s];
        const PointSite a = engine.points[segment.start];
        const PointSite b = engine.points[segment.end];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = std::hypot(dx, dy);
        if (!(length > kInputTolerance))
            continue;
        cuts.clear();
        buckets.ForEachNear(std::min(a.x, b.x) - kFineFeature, std::min(a.y, b.y) - kFineFeature,
                            std::max(a.x, b.x) + kFineFeature, std::max(a.y, b.y) + kFineFeature,
                            [&](int point) {
                                if (point == segment.start || point == segment.end)
                                    return;
                                const PointSite& p = engine.points[point];
                                if (p.duplicate)
                                    return;
                                const double along = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length;
                                if (!(along > 0.0 && along < length))
                                    return;
                                const double across = std::fabs((p.y - a.y) * dx - (p.x - a.x) * dy) / length;
                                if (!(across < kFineFeature))
                                    return;
                                // A point this close to an end was merged
                                // with it; an equal copy is no cut.
                                const double toA = (p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y);
                                const double toB = (p.x - b.x) * (p.x - b.x) + (p.y - b.y) * (p.y - b.y);
                                if (toA < kToleranceSq || toB < kToleranceSq)
                                    return;
                                MarkFine(point);
                                if (!(across < kInputTolerance)) {
                                    fine = true;
                                    return;
                                }
                                cuts.emplace_back(along, point);
                            });
        if (cuts.empty())
            continue;
        std::sort(cuts.begin(), cuts.end());
        int piece = s;
        double lastAlong = -1.0;
        for (const auto& [along, point] : cuts) {
            // Two copies of one point cut once.
            if (along == lastAlong)
                continue;
            lastAlong = along;
            piece = SplitSegment(piece, point);
        }
        ++split;
    }
    return split;
}

} // namespace

vdCleaningCounts CleanInput()
{
    vdEngineContext& engine = Engine();
    vdCleaningCounts counts;
    if (engine.points.Count() < 6) // the corner slots and at most one point
        return counts;
    for (int round = 0; round < kMergeRounds; ++round) {
        const RoundCounts merged = MergeRound();
        if (round == 0) {
            counts.pointsMerged = merged.joined;
            counts.fineFeatures = merged.fine;
        }
        if (merged.moved == 0)
            break;
    }
    counts.segmentsSplit = SplitAtNearPoints(counts.fineFeatures);
    if (counts.pointsMerged > 0 || counts.segmentsSplit > 0)
        engine.restartRequested = 1;
    return counts;
}

void RefuseDuplicateSegments()
{
    const vdEngineContext& engine = Engine();
    const int count = engine.segments.Count();
    if (count < 2)
        return;
    std::vector<std::uint64_t> keys(static_cast<std::size_t>(count));
    for (int s = 0; s < count; ++s) {
        const SegmentSite& segment = engine.segments[s];
        const auto low = static_cast<std::uint32_t>(std::min(segment.start, segment.end));
        const auto high = static_cast<std::uint32_t>(std::max(segment.start, segment.end));
        keys[static_cast<std::size_t>(s)] = (std::uint64_t{low} << 32) | high;
    }
    std::sort(keys.begin(), keys.end());
    int duplicates = 0;
    for (std::size_t k = 1; k < keys.size(); ++k)
        duplicates += keys[k] == keys[k - 1] ? 1 : 0;
    if (duplicates == 0)
        return;
    vdPrintOut("ComputeVD() - %d duplicate or overlapping segments: the input repeats itself!\n", duplicates);
    VoronoiAbort(kVoronoiAbortCode);
}

} // namespace vd::engine

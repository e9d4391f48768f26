#include "voronoi/engine/sites/vdInputCleaning.h"
#include "voronoi/engine/vdLength.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/diagnostics/vdDiagnostics.h"
#include "voronoi/engine/sites/vdSiteEdits.h"
#include "voronoi/engine/vdAbort.h"
#include "voronoi/engine/vdEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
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

// Input points by x, then y: all of them, or the given ones.
std::vector<Keyed> SortedInputPoints(const std::vector<int>* only)
{
    const vdEngineContext& engine = Engine();
    std::vector<Keyed> sorted;
    const auto add = [&](int i) {
        const PointSite& p = engine.points[i];
        if (!p.duplicate)
            sorted.push_back({p.x, p.y, i});
    };
    if (only) {
        sorted.reserve(only->size());
        for (const int i : *only)
            add(i);
    } else {
        const int end = engine.points.Count() - 2;
        sorted.reserve(static_cast<std::size_t>(std::max(0, end - 2)));
        for (int i = 2; i < end; ++i)
            add(i);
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

// The sorted points in columns kFineFeature wide. A column is a run of the
// x-ordered list; its points are kept once more ordered by y, so that the
// points near one are found without passing all the points of its strip:
// in a dense drawing, or along a vertical line, a strip that narrow still
// holds points from top to bottom that are nowhere near.
class NearColumns {
public:
    // Positions in the list: the engine counts its points in an int.
    using Index = std::uint32_t;

    explicit NearColumns(const std::vector<Keyed>& sorted) : sorted_(sorted)
    {
        const std::size_t n = sorted.size();
        runOf_.resize(n);
        byY_.resize(n);
        double column = 0.0;
        for (std::size_t k = 0; k < n; ++k) {
            // Division and rounding down keep the x order: a column is one
            // run of the list.
            const double c = std::floor(sorted[k].x / kFineFeature);
            if (k == 0 || c != column) {
                runs_.push_back({Index(k), Index(k)});
                column = c;
            }
            runs_.back().end = Index(k + 1);
            runOf_[k] = Index(runs_.size() - 1);
            byY_[k] = {sorted[k].y, Index(k)};
        }
        for (const Run& run : runs_)
            if (run.end - run.begin > 1)
                std::sort(byY_.begin() + static_cast<std::ptrdiff_t>(run.begin),
                          byY_.begin() + static_cast<std::ptrdiff_t>(run.end), [](const ByY& a, const ByY& b) {
                              return a.y < b.y || (a.y == b.y && a.index < b.index);
                          });
    }

    // Collects into `near`, in list order, the j > i of point i's strip
    // (closer than kFineFeature in x) that lie within twice that in y: every
    // point of the strip that can be within kFineFeature of it, with room
    // for the rounding of the distances.
    void Collect(std::size_t i, std::vector<Index>& near) const
    {
        near.clear();
        const Keyed& p = sorted_[i];
        const double below = p.y - 2 * kFineFeature;
        const double above = p.y + 2 * kFineFeature;
        for (std::size_t r = runOf_[i]; r < runs_.size(); ++r) {
            const Run& run = runs_[r];
            if (r != runOf_[i] && !(sorted_[run.begin].x - p.x < kFineFeature))
                break;
            const auto first = byY_.begin() + static_cast<std::ptrdiff_t>(run.begin);
            const auto last = byY_.begin() + static_cast<std::ptrdiff_t>(run.end);
            for (auto it = std::partition_point(first, last, [&](const ByY& e) { return !(e.y > below); });
                 it != last && it->y < above; ++it)
                if (it->index > i && sorted_[it->index].x - p.x < kFineFeature)
                    near.push_back(it->index);
        }
        std::sort(near.begin(), near.end());
    }

private:
    struct Run {
        Index begin;
        Index end;
    };
    struct ByY {
        double y;
        Index index;
    };

    const std::vector<Keyed>& sorted_;
    std::vector<Run> runs_;
    std::vector<Index> runOf_;
    std::vector<ByY> byY_;
};

// Strips up to this many points long are passed point by point; past it
// the points near one are looked up in columns.
constexpr std::size_t kShortStrip = 16;

// One round of merging: every point not yet taken opens a cluster of the
// points within the tolerance of it; each cluster moves to its centre.
// Looks at all input points, or at `only`; `clustered` gets the points of
// every cluster of two or more.
RoundCounts MergeRound(const std::vector<int>* only, std::vector<int>& clustered)
{
    vdEngineContext& engine = Engine();
    clustered.clear();
    const std::vector<Keyed> sorted = SortedInputPoints(only);
    const std::size_t n = sorted.size();
    std::optional<NearColumns> columns;
    std::vector<char> taken(n, 0);
    std::vector<NearColumns::Index> near;
    std::vector<std::size_t> members;
    RoundCounts counts;
    // The end of point i's strip: the first point after it that is
    // kFineFeature or more to its right.
    std::size_t stripEnd = 0;
    for (std::size_t i = 0; i < n; ++i) {
        stripEnd = std::max(stripEnd, i + 1);
        while (stripEnd < n && sorted[stripEnd].x - sorted[i].x < kFineFeature)
            ++stripEnd;
        if (taken[i])
            continue;
        members.clear();
        members.push_back(i);
        const auto consider = [&](std::size_t j) {
            const double dx = sorted[j].x - sorted[i].x, dy = sorted[j].y - sorted[i].y;
            const double d = dx * dx + dy * dy;
            if (d >= kToleranceSq) {
                if (d < kFineFeatureSq) {
                    counts.fine = true;
                    MarkFine(sorted[i].point);
                    MarkFine(sorted[j].point);
                }
                return;
            }
            if (!taken[j]) {
                taken[j] = 1;
                members.push_back(j);
            }
        };
        if (stripEnd - i - 1 <= kShortStrip) {
            for (std::size_t j = i + 1; j < stripEnd; ++j)
                consider(j);
        } else {
            if (!columns)
                columns.emplace(sorted);
            columns->Collect(i, near);
            for (const std::size_t j : near)
                consider(j);
        }
        if (members.size() < 2)
            continue;
        counts.joined += static_cast<int>(members.size()) - 1;
        for (const std::size_t m : members) {
            MarkFine(sorted[m].point);
            clustered.push_back(sorted[m].point);
        }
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

// A round after the first looks only where the last one made clusters:
// elsewhere every pair of points was measured at the same positions and
// left apart, so looking there again changes nothing. The points within
// kFineFeature of a clustered point (twice that, for the rounding) are the
// ones the next round could join or mark; they are looked at in the same
// order as among all points, so the round comes out the same. Null when the
// clusters were too many for the search to pay: the round looks at all.
constexpr std::size_t kMostClusteredShare = 8;

std::optional<std::vector<int>> PointsNearClustered(const std::vector<int>& clustered)
{
    const vdEngineContext& engine = Engine();
    const int inputPoints = std::max(0, engine.points.Count() - 4);
    if (clustered.size() * kMostClusteredShare > static_cast<std::size_t>(inputPoints))
        return std::nullopt;
    const PointBuckets buckets;
    constexpr double reach = 2 * kFineFeature;
    std::vector<int> near;
    for (const int i : clustered) {
        const PointSite& c = engine.points[i];
        buckets.ForEachNear(c.x - reach, c.y - reach, c.x + reach, c.y + reach, [&](int point) {
            if (!engine.points[point].duplicate)
                near.push_back(point);
        });
    }
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    return near;
}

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
        const double length = Length(dx, dy);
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
    std::vector<int> clustered;
    std::optional<std::vector<int>> only;
    for (int round = 0; round < kMergeRounds; ++round) {
        const RoundCounts merged = MergeRound(only ? &*only : nullptr, clustered);
        if (round == 0) {
            counts.pointsMerged = merged.joined;
            counts.fineFeatures = merged.fine;
        }
        if (merged.moved == 0)
            break;
        only = PointsNearClustered(clustered);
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

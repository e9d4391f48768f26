// The merging of close points in the input cleaning, on point clouds dense
// enough that a strip kFineFeature wide holds many points far apart in y.
// Its clusters, centres and marks must be those of the plain rule: in the
// order of x (then y), every point not yet taken takes the untaken points
// after it within kInputTolerance, and marks the ones within kFineFeature;
// each cluster moves to its centre (summed in that order); the cleaning
// looks again while points move, four times at most.

#include "voronoi/engine/sites/vdInputCleaning.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/tests/EngineTestContext.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdTolerances.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

using namespace vd::engine;

namespace {

struct CloudPoint {
    double x;
    double y;
    bool fine = false;
};

struct Cleaned {
    std::vector<CloudPoint> points;
    int merged = 0;
    bool fine = false;
};

// The rule, pair by pair over each point's whole strip.
Cleaned CleanByStripScan(std::vector<CloudPoint> points)
{
    constexpr double kToleranceSq = kInputTolerance * kInputTolerance;
    constexpr double kFineSq = kFineFeature * kFineFeature;
    Cleaned out;
    for (int round = 0; round < 4; ++round) {
        std::vector<int> order(points.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return points[a].x < points[b].x || (points[a].x == points[b].x && points[a].y < points[b].y);
        });
        // A round measures every distance where the points stood when it began.
        const std::vector<CloudPoint> at = points;
        std::vector<char> taken(order.size(), 0);
        int joined = 0;
        int moved = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (taken[i])
                continue;
            const CloudPoint a = at[order[i]];
            std::vector<std::size_t> members{i};
            for (std::size_t j = i + 1; j < order.size() && at[order[j]].x - a.x < kFineFeature; ++j) {
                const double dx = at[order[j]].x - a.x, dy = at[order[j]].y - a.y;
                const double d = dx * dx + dy * dy;
                if (d >= kToleranceSq) {
                    if (d < kFineSq) {
                        out.fine = out.fine || round == 0;
                        points[order[i]].fine = points[order[j]].fine = true;
                    }
                } else if (!taken[j]) {
                    taken[j] = 1;
                    members.push_back(j);
                }
            }
            if (members.size() < 2)
                continue;
            joined += static_cast<int>(members.size()) - 1;
            double cx = 0.0, cy = 0.0;
            for (std::size_t m : members) {
                points[order[m]].fine = true;
                cx += at[order[m]].x;
                cy += at[order[m]].y;
            }
            cx /= static_cast<double>(members.size());
            cy /= static_cast<double>(members.size());
            for (std::size_t m : members) {
                CloudPoint& p = points[order[m]];
                if (p.x != cx || p.y != cy) {
                    p.x = cx;
                    p.y = cy;
                    ++moved;
                }
            }
        }
        if (round == 0)
            out.merged = joined;
        if (moved == 0)
            break;
    }
    out.points = std::move(points);
    return out;
}

// The engine's points hold the two leading corner slots (filled by the
// first point), the cloud, and two trailing slots.
Cleaned CleanInEngine(const std::vector<CloudPoint>& points)
{
    ResetEngineContext();
    ResetEngine();
    for (const CloudPoint& p : points)
        AddPoint(p.x, p.y);
    AddPoint(0.0, 0.0);
    AddPoint(1.0, 1.0);
    const vdCleaningCounts counts = CleanInput();
    Cleaned out{{}, counts.pointsMerged, counts.fineFeatures};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PointSite& p = Engine().points[static_cast<int>(i) + 2];
        out.points.push_back({p.x, p.y, p.fine != 0});
    }
    return out;
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void ExpectSameCleaning(const std::vector<CloudPoint>& cloud)
{
    const Cleaned expected = CleanByStripScan(cloud);
    // The cloud has points to merge and points to mark.
    EXPECT_GT(expected.merged, 0);
    EXPECT_TRUE(expected.fine);
    const Cleaned actual = CleanInEngine(cloud);
    ASSERT_EQ(actual.points.size(), expected.points.size());
    EXPECT_EQ(actual.merged, expected.merged);
    EXPECT_EQ(actual.fine, expected.fine);
    int differing = 0;
    for (std::size_t i = 0; i < cloud.size(); ++i) {
        const CloudPoint& a = actual.points[i];
        const CloudPoint& e = expected.points[i];
        if (!SameBits(a.x, e.x) || !SameBits(a.y, e.y) || a.fine != e.fine)
            ++differing;
    }
    EXPECT_EQ(differing, 0);
}

// Clusters of a few points at random gaps from under the tolerance to a
// little over kFineFeature, their centres scattered over a square a hundred
// strips wide, so that every strip runs through many other clusters.
std::vector<CloudPoint> DenseCloud(unsigned seed, int clusters, double side)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> across(0.25, 0.25 + side);
    std::uniform_real_distribution<double> gap(-1.5 * kFineFeature, 1.5 * kFineFeature);
    std::uniform_real_distribution<double> hair(-0.8 * kInputTolerance, 0.8 * kInputTolerance);
    std::uniform_int_distribution<int> size(1, 4);
    std::vector<CloudPoint> cloud;
    for (int c = 0; c < clusters; ++c) {
        const CloudPoint centre{across(random), across(random)};
        cloud.push_back(centre);
        for (int k = size(random); k > 1; --k) {
            const bool close = random() % 2 == 0;
            cloud.push_back({centre.x + (close ? hair(random) : gap(random)),
                             centre.y + (close ? hair(random) : gap(random))});
        }
    }
    return cloud;
}

TEST(InputCleaning, DenseCloudsMergeAndMarkAsThePairwiseRuleSays)
{
    for (unsigned seed : {1u, 2u, 3u})
        ExpectSameCleaning(DenseCloud(seed, 3000, 100 * kFineFeature));
}

// Points on the borders between strips and on one vertical line, and
// chains whose links are just under the tolerance: the chains' clusters
// move, and the next round looks again.
TEST(InputCleaning, PointsOnStripBordersAndChainsMergeAsThePairwiseRuleSays)
{
    std::vector<CloudPoint> cloud;
    for (int k = 0; k < 200; ++k) {
        const double x = 0.5 + (k / 10) * kFineFeature;
        cloud.push_back({x, 0.5 + (k % 10) * 0.7 * kFineFeature});
        cloud.push_back({x, 0.5 + (k % 10) * 0.7 * kFineFeature + 0.9 * kInputTolerance});
        cloud.push_back({std::nextafter(x, 0.0), 0.5 + (k % 10) * 0.7 * kFineFeature + 0.3 * kFineFeature});
    }
    for (int k = 0; k < 300; ++k)
        cloud.push_back({0.6 + k * 0.6 * kInputTolerance, 0.6 + k * 0.2 * kInputTolerance});
    ExpectSameCleaning(cloud);
}

// A sparse field with a few places where a cluster's move brings a third
// point within the tolerance (and a fourth within kFineFeature): the second
// round looks only around the clusters, and must join and mark what a look
// at every point would.
TEST(InputCleaning, LaterRoundsJoinWhatTheFirstRoundsMovesBroughtNear)
{
    constexpr double t = kInputTolerance;
    std::vector<CloudPoint> cloud;
    for (int k = 0; k < 4000; ++k)
        cloud.push_back({0.3 + (k % 64) * 3 * kFineFeature, 0.3 + (k / 64) * 3 * kFineFeature});
    for (int k = 0; k < 20; ++k) {
        const double x = 0.3 + (2 * k + 1) * 1.5 * kFineFeature, y = 0.3 + 1.5 * kFineFeature;
        cloud.push_back({x, y});
        cloud.push_back({x + 0.9 * t, y});
        cloud.push_back({x + 0.45 * t, y + 0.95 * t});
        cloud.push_back({x + 0.45 * t, y - 4 * t});
    }
    ExpectSameCleaning(cloud);
}

} // namespace

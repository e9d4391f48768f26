// Contours in clusters that lie apart: the grown boxes, chains of them,
// the order of the answer and the cases that keep the group whole.

#include "geometry/tests/ContourTestHelpers.h"
#include "geometry/vdContourClusters.h"
#include "geometry/vdContourGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using dz::geometry::ClustersApart;
using dz::geometry::kMostOverlappingContours;

struct Placed {
    double x;
    double y;
    double size;
};

// The clusters as positions in the group.
std::vector<std::vector<int>> Positions(const vdContourGroup& group, double reach)
{
    std::vector<const vdContour*> order(group.begin(), group.end());
    std::vector<std::vector<int>> answer;
    for (const auto& cluster : ClustersApart(group, [&](const vdContour&) { return reach; })) {
        answer.emplace_back();
        for (const vdContour* c : cluster)
            answer.back().push_back(static_cast<int>(std::find(order.begin(), order.end(), c) - order.begin()));
    }
    return answer;
}

TEST(ContourClusters, BoxesGrownByTheirReachJoinDirectlyOrThroughAChain)
{
    struct Case {
        std::string name;
        std::vector<Placed> squares;
        double reach;
        std::vector<std::vector<int>> clusters;
    };
    const std::vector<Case> cases = {
        {"apart", {{0, 0, 10}, {20, 0, 10}}, 4.9, {{0}, {1}}},
        {"grown boxes touching", {{0, 0, 10}, {20, 0, 10}}, 5, {{0, 1}}},
        {"apart in y only", {{0, 0, 10}, {0, 30, 10}}, 4, {{0}, {1}}},
        {"a hole inside its outline", {{0, 0, 10}, {4, 4, 2}}, 0, {{0, 1}}},
        // The third square joins the first two, which stand apart.
        {"chain", {{0, 0, 10}, {30, 0, 10}, {15, 0, 10}}, 3, {{0, 1, 2}}},
        // Clusters in the order of their first contour, contours in the
        // group's order.
        {"interleaved", {{0, 0, 10}, {100, 0, 10}, {12, 0, 10}, {200, 0, 1}}, 1.5, {{0, 2}, {1}, {3}}},
        {"no reach", {{0, 0, 10}, {20, 0, 10}}, -1, {{0, 1}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        vdContourGroup group;
        for (const Placed& p : k.squares)
            group.AddTail(Square(p.x, p.y, p.size));
        EXPECT_EQ(Positions(group, k.reach), k.clusters);
    }
}

TEST(ContourClusters, ARowTooTangledAlongXStaysWhole)
{
    // Long strips one above the other: all stand over the same x.
    for (const int strips : {kMostOverlappingContours, kMostOverlappingContours + 1}) {
        SCOPED_TRACE(strips);
        vdContourGroup group;
        for (int i = 0; i < strips; ++i) {
            auto strip = std::make_unique<vdContour>(-1, 0.001);
            strip->AddLine2D({0, 3.0 * i}, {100, 3.0 * i}, 1);
            strip->LineTo(gePoint2{100, 3.0 * i + 1});
            strip->LineTo(gePoint2{0, 3.0 * i + 1});
            strip->LineTo(gePoint2{0, 3.0 * i});
            group.AddTail(std::move(strip));
        }
        const std::size_t expected = strips > kMostOverlappingContours ? 1u : static_cast<std::size_t>(strips);
        EXPECT_EQ(Positions(group, 0.5).size(), expected);
    }
}

TEST(ContourClusters, AnEmptyGroupHasNoClusters)
{
    vdContourGroup group;
    EXPECT_TRUE(Positions(group, 1.0).empty());
}

} // namespace

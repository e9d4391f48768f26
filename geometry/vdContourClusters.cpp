/*
 * Splits a group into clusters by growing each contour's box, sweeping the boxes from left to
 * right and joining the positions of those that overlap. The sweep needs the boxes sorted by left
 * edge, while the joins and the final gathering work on positions in the group, which is how the
 * group's order survives the sort. Every early way out hands back the whole group as one cluster.
 */
#include "geometry/vdContourClusters.h"

#include "geometry/geBox2.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"

#include <algorithm>
#include <numeric>

namespace dz::geometry {

namespace {

// Union-find over the contours' positions in the group.
class Joins {
public:
    explicit Joins(int count) : parent_(static_cast<std::size_t>(count)) { std::iota(parent_.begin(), parent_.end(), 0); }
    int Root(int i)
    {
        // Each step also hangs the contour on its grandparent, so a chain 3, 2, 1, 0 is shorter
        // for the next search.
        while (parent_[static_cast<std::size_t>(i)] != i) {
            int& up = parent_[static_cast<std::size_t>(i)];
            up = parent_[static_cast<std::size_t>(up)];
            i = up;
        }
        return i;
    }
    void Join(int a, int b)
    {
        a = Root(a);
        b = Root(b);
        // The earlier contour stays the root: clusters are named by their
        // first contour.
        if (a != b)
            parent_[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    }

private:
    std::vector<int> parent_;
};

// An empty group gives no cluster at all, not one empty cluster.
std::vector<std::vector<vdContour*>> Whole(const std::vector<vdContour*>& contours)
{
    return contours.empty() ? std::vector<std::vector<vdContour*>>{} : std::vector<std::vector<vdContour*>>{contours};
}

} // namespace

std::vector<std::vector<vdContour*>> ClustersApart(const vdContourGroup& group, const ContourReach& reach)
{
    std::vector<vdContour*> contours;
    std::vector<geBox2> boxes;
    for (vdContour* c : group) {
        geBox2 box = c->BoundingBox2D();
        const double r = reach(*c);
        // Written as a negation so that a reach that is not a number also keeps the group whole.
        if (box.IsEmpty() || !(r >= 0.0))
            return Whole(std::vector<vdContour*>(group.begin(), group.end()));
        box.Expand(r);
        contours.push_back(c);
        boxes.push_back(box);
    }
    const int count = static_cast<int>(contours.size());
    std::vector<int> byLeft(static_cast<std::size_t>(count));
    std::iota(byLeft.begin(), byLeft.end(), 0);
    std::sort(byLeft.begin(), byLeft.end(), [&](int a, int b) {
        return boxes[static_cast<std::size_t>(a)].minX < boxes[static_cast<std::size_t>(b)].minX;
    });
    // A sweep along x: the boxes still open at the left edge of the next.
    Joins joins(count);
    std::vector<int> open;
    for (int i : byLeft) {
        const geBox2& box = boxes[static_cast<std::size_t>(i)];
        // The left edges only grow from here on, so a box that ends before this one can meet none
        // of the later ones. A box that ends exactly at this edge stays open.
        std::erase_if(open, [&](int o) { return boxes[static_cast<std::size_t>(o)].maxX < box.minX; });
        for (int o : open)
            if (box.Intersects(boxes[static_cast<std::size_t>(o)], true, 0.0))
                joins.Join(i, o);
        open.push_back(i);
        // The box just added counts too: 64 open boxes pass and the 65th gives up.
        if (static_cast<int>(open.size()) > kMostOverlappingContours)
            return Whole(contours);
    }
    std::vector<std::vector<vdContour*>> clusters;
    std::vector<int> clusterOf(static_cast<std::size_t>(count), -1);
    for (int i = 0; i < count; ++i) {
        const int root = joins.Root(i);
        int& index = clusterOf[static_cast<std::size_t>(root)];
        // The root is the smallest position of its cluster, so it is met before the other members
        // and opens the cluster in the right place.
        if (index < 0) {
            index = static_cast<int>(clusters.size());
            clusters.emplace_back();
        }
        clusters[static_cast<std::size_t>(index)].push_back(contours[static_cast<std::size_t>(i)]);
    }
    return clusters;
}

} // namespace dz::geometry

// The first half of a boundary fit: the straight runs of boundary points
// and the polygon of fewest edges (then least penalty) whose edges follow
// those runs.

#include "import/imgFitPath.h"

#include <algorithm>
#include <cmath>

namespace imgfit {

namespace {

// More edges than any polygon of a boundary can have.
constexpr int kNoCount = 10000000;

int Mod(int a, int n)
{
    const int r = a % n;
    return r < 0 ? r + n : r;
}

std::int64_t Cross(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by)
{
    return ax * by - ay * bx;
}

// The class of a step between consecutive points: +x, -x, +y, -y.
int StepClass(const imgBoundaryPoint& from, const imgBoundaryPoint& to)
{
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    if (dx > 0)
        return 0;
    if (dx < 0)
        return 1;
    return dy > 0 ? 2 : 3;
}

// Where a stretch of equal steps ends: a point whose step in differs
// from its step out, with the class of its step in as a bit.
struct StretchEnd {
    imgBoundaryPoint point;
    int index = 0;
    unsigned stepBit = 0;
};

// The ends of the stretches in boundary order, then again with n added to
// each index and the first once more with 2n added, so that a walk from
// any point meets them in order until it comes back round; every point is
// an end where all steps are the same.
std::vector<StretchEnd> StretchEnds(const imgFitPath& path, const std::vector<unsigned char>& stepInto)
{
    const int n = path.n;
    const auto& pt = path.points;
    const auto step = [&](int k) {
        const imgBoundaryPoint& from = pt[static_cast<std::size_t>(k)];
        const imgBoundaryPoint& to = pt[static_cast<std::size_t>(k + 1 == n ? 0 : k + 1)];
        return imgBoundaryPoint{to.x - from.x, to.y - from.y};
    };
    std::vector<StretchEnd> ends;
    imgBoundaryPoint in = step(n - 1);
    for (int k = 0; k < n; ++k) {
        const imgBoundaryPoint out = step(k);
        if (out != in)
            ends.push_back({pt[static_cast<std::size_t>(k)], k, stepInto[static_cast<std::size_t>(k)]});
        in = out;
    }
    if (ends.empty())
        for (int k = 0; k < n; ++k)
            ends.push_back({pt[static_cast<std::size_t>(k)], k, stepInto[static_cast<std::size_t>(k)]});
    const std::size_t count = ends.size();
    for (std::size_t e = 0; e <= count; ++e) {
        StretchEnd again = ends[e < count ? e : 0];
        again.index += e < count ? n : n + n;
        ends.push_back(again);
    }
    return ends;
}

// The directions from a walk's origin that pass through the square of
// half-size 1 around every point the walk has passed, between c0
// (counterclockwise from it) and c1; everything while both are zero.
struct Cone {
    std::int64_t c0x = 0, c0y = 0, c1x = 0, c1y = 0;

    // Whether the direction to p lies within the cone; if so, takes in the
    // square around p (a square that holds the origin cuts nothing).
    bool Take(const imgBoundaryPoint& origin, const imgBoundaryPoint& p)
    {
        const std::int64_t curx = std::int64_t{p.x} - origin.x;
        const std::int64_t cury = std::int64_t{p.y} - origin.y;
        if (Cross(c0x, c0y, curx, cury) < 0 || Cross(c1x, c1y, curx, cury) > 0)
            return false;
        if (curx <= 1 && curx >= -1 && cury <= 1 && cury >= -1)
            return true;
        std::int64_t offx = curx + ((cury >= 0 && (cury > 0 || curx < 0)) ? 1 : -1);
        std::int64_t offy = cury + ((curx <= 0 && (curx < 0 || cury < 0)) ? 1 : -1);
        if (Cross(c0x, c0y, offx, offy) >= 0) {
            c0x = offx;
            c0y = offy;
        }
        offx = curx + ((cury <= 0 && (cury < 0 || curx < 0)) ? 1 : -1);
        offy = cury + ((curx >= 0 && (curx > 0 || cury < 0)) ? 1 : -1);
        if (Cross(c1x, c1y, offx, offy) <= 0) {
            c1x = offx;
            c1y = offy;
        }
        return true;
    }
};

// The start of an edge with the least penalty so far; of equal penalties
// the one offered first stays.
struct CheapestStart {
    double penalty = 0.0;
    int start = -1;

    void Offer(int k, double p)
    {
        if (start < 0 || p < penalty) {
            penalty = p;
            start = k;
        }
    }
};

// The penalty of the polygon edge from point i to point j (j may lie past
// the end, wrapping once).
inline double EdgePenalty(const imgFitPath& path, int i, int j)
{
    const int n = path.n;
    const bool wraps = j >= n;
    const int jj = wraps ? j - n : j;
    const imgPathSum& to = path.sums[static_cast<std::size_t>(jj) + 1];
    const imgPathSum& from = path.sums[static_cast<std::size_t>(i)];
    imgPathSum sum{to.x - from.x, to.y - from.y, to.xx - from.xx, to.xy - from.xy, to.yy - from.yy};
    if (wraps) {
        const imgPathSum& total = path.sums[static_cast<std::size_t>(n)];
        sum = imgPathSum{sum.x + total.x, sum.y + total.y, sum.xx + total.xx, sum.xy + total.xy, sum.yy + total.yy};
    }
    const double k = j + 1 - i;
    const double sx = static_cast<double>(sum.x);
    const double sy = static_cast<double>(sum.y);

    const imgBoundaryPoint& origin = path.points[0];
    const imgBoundaryPoint& pi = path.points[static_cast<std::size_t>(i)];
    const imgBoundaryPoint& pj = path.points[static_cast<std::size_t>(jj)];
    const double px = (pi.x + pj.x) / 2.0 - origin.x;
    const double py = (pi.y + pj.y) / 2.0 - origin.y;
    const double ex = -(double(pj.y) - pi.y);
    const double ey = double(pj.x) - pi.x;

    const double a = (static_cast<double>(sum.xx) - 2 * sx * px) / k + px * px;
    const double b = (static_cast<double>(sum.xy) - sx * py - sy * px) / k + px * py;
    const double c = (static_cast<double>(sum.yy) - 2 * sy * py) / k + py * py;
    // Rounding may take the sum a hair below zero for points on the edge.
    return std::sqrt(std::max(0.0, ex * ex * a + 2 * ex * ey * b + ey * ey * c));
}

} // namespace

void CalcStraightRuns(imgFitPath& path)
{
    const int n = path.n;
    const auto& pt = path.points;
    std::vector<int> pivot(static_cast<std::size_t>(n), 0);
    // The class of the step into each point, as a bit: the walks below read
    // it for every stretch they pass.
    std::vector<unsigned char> stepInto(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        stepInto[static_cast<std::size_t>(k)] = static_cast<unsigned char>(
            1u << StepClass(pt[static_cast<std::size_t>(k == 0 ? n - 1 : k - 1)], pt[static_cast<std::size_t>(k)]));
    const std::vector<StretchEnd> ends = StretchEnds(path, stepInto);
    // The first end after i, in the first copy or (for the last ends) the
    // second.
    std::size_t firstEnd = (ends.size() - 1) / 2;

    for (int i = n - 1; i >= 0; --i) {
        while (firstEnd > 0 && ends[firstEnd - 1].index > i)
            --firstEnd;
        const imgBoundaryPoint& origin = pt[static_cast<std::size_t>(i)];
        const int next = i + 1 == n ? 0 : i + 1;
        unsigned seen = stepInto[static_cast<std::size_t>(next)];
        // The walk stops once i lies in the cyclic interval [k, pivot of
        // i + 1): once k has gone more steps past i than that pivot lies
        // (never when the pivot is i itself); and it stops before coming
        // back to i.
        const int bound = i != n - 1 ? pivot[static_cast<std::size_t>(i + 1)] : -1;
        const int boundSteps = bound >= 0 ? Mod(bound - i, n) : 0;
        const int mostSteps = std::min(boundSteps != 0 ? boundSteps : n, n - 1);
        Cone cone;
        // The last point that passed, and how many steps past i it lies.
        int previous = i;
        int done = 0;
        for (std::size_t e = firstEnd; done < mostSteps; ++e) {
            const StretchEnd& end = ends[e];
            const int endSteps = end.index - i;
            // A stretch's points are all entered by the same step.
            seen |= end.stepBit;
            if (seen == 0xF)
                break;
            // The points of a stretch lie evenly on the line between its
            // ends: when its end lies within the cone, so do they all, and
            // the squares around them cut the cone no further than the
            // square around the end does.
            if (endSteps <= mostSteps && cone.Take(origin, end.point)) {
                previous = end.index < n ? end.index : end.index - n;
                done = endSteps;
                continue;
            }
            // Point by point up to the first that leaves the cone.
            const int last = std::min(endSteps, mostSteps);
            bool left = false;
            for (int k = previous + 1 == n ? 0 : previous + 1; done < last; k = k + 1 == n ? 0 : k + 1) {
                if (!cone.Take(origin, pt[static_cast<std::size_t>(k)])) {
                    left = true;
                    break;
                }
                previous = k;
                ++done;
            }
            if (left)
                break;
        }
        // A walk all the way round ends at the point before i.
        pivot[static_cast<std::size_t>(i)] = previous;
    }

    path.runEnd.assign(static_cast<std::size_t>(n), 0);
    int j = pivot[static_cast<std::size_t>(n - 1)];
    path.runEnd[static_cast<std::size_t>(n - 1)] = j;
    for (int i = n - 2; i >= 0; --i) {
        if (InCyclicInterval(i + 1, pivot[static_cast<std::size_t>(i)], j))
            j = pivot[static_cast<std::size_t>(i)];
        path.runEnd[static_cast<std::size_t>(i)] = j;
    }
    for (int i = n - 1; i >= 0 && InCyclicInterval(Mod(i + 1, n), j, path.runEnd[static_cast<std::size_t>(i)]); --i)
        path.runEnd[static_cast<std::size_t>(i)] = j;
}

void CalcPathSums(imgFitPath& path)
{
    const int n = path.n;
    path.sums.assign(static_cast<std::size_t>(n) + 1, imgPathSum{});
    const std::int64_t x0 = path.points[0].x;
    const std::int64_t y0 = path.points[0].y;
    for (int i = 0; i < n; ++i) {
        const std::int64_t x = path.points[static_cast<std::size_t>(i)].x - x0;
        const std::int64_t y = path.points[static_cast<std::size_t>(i)].y - y0;
        const imgPathSum& s = path.sums[static_cast<std::size_t>(i)];
        path.sums[static_cast<std::size_t>(i) + 1] =
            imgPathSum{s.x + x, s.y + y, s.xx + x * x, s.xy + x * y, s.yy + y * y};
    }
}

double PolygonEdgePenalty(const imgFitPath& path, int i, int j)
{
    return EdgePenalty(path, i, j);
}

void BestPolygon(imgFitPath& path)
{
    const int n = path.n;
    // The furthest point an edge from t may reach, modulo n: one before the
    // end of the run of the point before t.
    std::vector<int> clip(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t) {
        const int c = Mod(path.runEnd[static_cast<std::size_t>(Mod(t - 1, n))] - 1, n);
        clip[static_cast<std::size_t>(t)] = c == t ? Mod(t + 1, n) : c;
    }
    // Before the last point, an edge from k cannot reach j when its clip
    // lies in [k, j): the last k before j for which it does not reach is
    // the greatest k whose clip lies at or after k and before j, so it
    // never moves back as j grows.
    std::vector<int> lastReaching(static_cast<std::size_t>(n), -1);
    for (int k = 0; k < n; ++k) {
        const int c = clip[static_cast<std::size_t>(k)];
        if (c >= k)
            lastReaching[static_cast<std::size_t>(c)] = k;
    }
    std::vector<int> count(static_cast<std::size_t>(n) + 1, 0);
    // The k that may precede each j: from[j] to to[j], all with the fewest
    // edges.
    std::vector<int> from(static_cast<std::size_t>(n) + 1, 0);
    std::vector<int> to(static_cast<std::size_t>(n) + 1, -1);
    // The last point taken so far with each count of edges.
    std::vector<int> lastWithCount(static_cast<std::size_t>(n) + 1, 0);
    // The counts never fall as j grows (the range of k that reach j only
    // moves forward), so the fewest edges come from the first k in range,
    // and the k with that count are the range's first ones.
    int stop = -1;
    for (int j = 1; j < n; ++j) {
        stop = std::max(stop, lastReaching[static_cast<std::size_t>(j - 1)]);
        const int fewest = count[static_cast<std::size_t>(stop) + 1];
        count[static_cast<std::size_t>(j)] = fewest + 1;
        from[static_cast<std::size_t>(j)] = stop + 1;
        to[static_cast<std::size_t>(j)] = lastWithCount[static_cast<std::size_t>(fewest)];
        lastWithCount[static_cast<std::size_t>(fewest) + 1] = j;
    }
    // The last point, 0 again: the range ends at the greatest k from 1 on
    // whose clip lies at or after k.
    int best = kNoCount;
    stop = -1;
    for (int k = n - 1; k >= 0; --k) {
        if (InCyclicInterval(k, clip[static_cast<std::size_t>(k)], 0)) {
            stop = k;
            break;
        }
        best = std::min(best, count[static_cast<std::size_t>(k)] + 1);
    }
    count[static_cast<std::size_t>(n)] = best;

    // Only the points of some polygon of fewest edges need their penalty:
    // the k that may precede the last point, then, going back, those that
    // may precede a point that is needed. Each range is counted in where
    // the sweep back meets its top and out below its bottom.
    std::vector<int> ranges(static_cast<std::size_t>(n) + 1, 0);
    const auto addRange = [&](int bottom, int top) {
        if (bottom > top)
            return;
        ++ranges[static_cast<std::size_t>(top)];
        if (bottom > 0)
            --ranges[static_cast<std::size_t>(bottom) - 1];
    };
    for (int k = n - 1; k > stop; --k)
        if (count[static_cast<std::size_t>(k)] + 1 == best)
            addRange(k, k);
    std::vector<unsigned char> needed(static_cast<std::size_t>(n), 0);
    int open = 0;
    for (int j = n - 1; j >= 1; --j) {
        open += ranges[static_cast<std::size_t>(j)];
        if (open > 0) {
            needed[static_cast<std::size_t>(j)] = 1;
            addRange(from[static_cast<std::size_t>(j)], to[static_cast<std::size_t>(j)]);
        }
    }

    std::vector<double> penalty(static_cast<std::size_t>(n) + 1, 0.0);
    std::vector<int> prev(static_cast<std::size_t>(n) + 1, 0);
    for (int j = 1; j < n; ++j) {
        if (!needed[static_cast<std::size_t>(j)])
            continue;
        CheapestStart cheapest;
        for (int k = to[static_cast<std::size_t>(j)]; k >= from[static_cast<std::size_t>(j)]; --k)
            cheapest.Offer(k, penalty[static_cast<std::size_t>(k)] + EdgePenalty(path, k, j));
        penalty[static_cast<std::size_t>(j)] = cheapest.penalty;
        prev[static_cast<std::size_t>(j)] = cheapest.start < 0 ? j - 1 : cheapest.start;
    }
    CheapestStart cheapest;
    for (int k = n - 1; k > stop; --k)
        if (count[static_cast<std::size_t>(k)] + 1 == best)
            cheapest.Offer(k, penalty[static_cast<std::size_t>(k)] + EdgePenalty(path, k, n));
    penalty[static_cast<std::size_t>(n)] = cheapest.penalty;
    prev[static_cast<std::size_t>(n)] = cheapest.start < 0 ? n - 1 : cheapest.start;
    std::vector<int> vertices;
    for (int j = n; j > 0; j = prev[static_cast<std::size_t>(j)])
        vertices.push_back(prev[static_cast<std::size_t>(j)]);
    std::reverse(vertices.begin(), vertices.end());
    path.polygon = std::move(vertices);
}

} // namespace imgfit

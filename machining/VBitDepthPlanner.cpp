/*
 * Splits a V-bit carving into depth passes and works out offsets, stepovers and ring counts for
 * each. PlanDepths fills the list of depths, normally from the constructor, and GetPass reads it
 * along with the clearance found there. The flat passes of the clearance tool are not stored:
 * FlatPassCount and FlatPassDepth compute them on demand, and GetFlatPass combines the two.
 * Unusable tool steps and excessive pass counts are refused.
 */
#include "machining/VBitDepthPlanner.h"

#include "machining/mcTool.h"
#include "voronoi/VoronoiDiagram.h"

#include <algorithm>
#include <cmath>

namespace {

// A remainder under 1 % of a step is merged into the step before it rather
// than giving a pass of its own.
constexpr double kRemainderOfStep = 0.01;
// The stepover of a flat pass that has none.
constexpr double kNoFlatStepover = 99999.99;
// Profile lookups above this mean the depth lies above the tool's profile.
constexpr double kAboveProfile = 99999.0;

// Steps serve as divisors and loop increments, so zero, negative, infinite and NaN values must be
// kept out.
bool IsUsableStep(double step)
{
    return std::isfinite(step) && step > 0.0;
}

} // namespace

VBitDepthPlanner::VBitDepthPlanner(const VoronoiDiagram* forDiagram, double flat, const mcTool* vBit,
                                   const mcTool* clearanceTool)
    : diagram(forDiagram), metric(forDiagram ? forDiagram->metric : true), flatDepth(flat), vbit(vBit),
      clearTool(clearanceTool)
{
    // The result is not needed here: a failed plan leaves the depths empty. Without a V-bit the
    // flat passes still work.
    if (vbit)
        PlanDepths();
}

bool VBitDepthPlanner::PlanDepths()
{
    depths.clear();
    if (!diagram || !vbit)
        return false;
    maxClearance = diagram->MaxClearance();
    // A positive flat depth limits the carving; otherwise the V-bit goes as deep as it must to
    // reach the widest clearance.
    double total = flatDepth;
    if (total <= 0.0)
        total = vbit->GetHeightAtRadius(static_cast<float>(maxClearance), metric);
    // Nothing to cut counts as success with no passes.
    if (total == 0.0)
        return true;
    const double step = vbit->GetStepdown(metric);
    if (!IsUsableStep(step) || !std::isfinite(total) || total < 0.0)
        return false;
    // The step never exceeds the total, and the limit is tested before the loop so that a tiny
    // step can't fill the list.
    const double s = std::min(step, total);
    if (total / s > kMaxDepthPasses)
        return false;
    double reached = 0.0;
    while (total > reached) {
        double next = reached + s;
        // Total 1.2 with step 0.5 gives 0.5, 1.0 and 1.2; total 1.004 gives 0.5 and 1.004, as the
        // remaining 0.004 is under 1 % of the step. Setting the total itself makes the last depth
        // exact and ends the loop.
        if (total - next < kRemainderOfStep * s)
            next = total;
        depths.push_back(next);
        reached = next;
    }
    return true;
}

bool VBitDepthPlanner::GetPass(int i, double& depth, double& distance, double& stepover, int& rings,
                               double& clearDistance, double& clearStep, bool& isLast) const
{
    // Later failures can return false with some of these already set, so use them after a true
    // result.
    depth = distance = stepover = clearDistance = clearStep = 0.0;
    rings = 0;
    isLast = false;
    if (!vbit || i < 0 || i >= PassCount())
        return false;
    const int last = PassCount() - 1;
    isLast = i == last;
    depth = depths[static_cast<std::size_t>(i)];
    distance = vbit->GetRadiusAtHeight(static_cast<float>(depth), metric);
    const double h = vbit->GetStepover(metric);
    // The last pass uses the finer of two roles, the tool's own stepover; earlier passes take its
    // clearing stepover.
    const double g = isLast ? h : vbit->GetClearStepover(metric);
    stepover = g;
    if (!IsUsableStep(g))
        return false;
    if (clearTool) {
        double r = clearTool->GetFlatRadius(metric);
        if (r == 0.0)
            r = clearTool->GetRadius(metric);
        clearDistance = vbit->GetRadiusAtHeight(static_cast<float>(flatDepth), metric) + r;
        // Successive clearing paths overlap by h: r 3 and h 0.5 give 2.5. If r is no larger than
        // h, h itself keeps the step positive.
        clearStep = r - h > 0.0 ? r - h : h;
        if (isLast)
            return true;
        // The width between this pass's offset and the last pass's offset.
        const double lastRadius = vbit->GetRadiusAtHeight(static_cast<float>(depths.back()), metric);
        const double u = lastRadius - distance;
        // A width of at most a quarter stepover gets no rings.
        if (u <= g / 4)
            return true;
        double w = std::floor(u / g);
        // A rest above a quarter stepover adds a ring, and the width is then shared evenly: u 2.6
        // with g 1 gives 3 rings about 0.87 apart, u 2.2 gives 2 rings 1.1 apart.
        if (u - w * g > g / 4)
            w += 1;
        w = std::max(w, 1.0);
        if (w > kMaxDepthPasses)
            return false;
        rings = static_cast<int>(w);
        stepover = u / w;
        return true;
    }
    // With no clearance tool the V-bit's rings cover the room up to the widest clearance: 5 with
    // distance 1 and g 1.5 gives floor(2.67) + 2 = 4. The limit is tested before the conversion to
    // int, which a huge count would overflow.
    if (maxClearance >= distance) {
        const double count = std::floor((maxClearance - distance) / g) + 2;
        if (count > kMaxDepthPasses)
            return false;
        rings = static_cast<int>(count);
    }
    return true;
}

int VBitDepthPlanner::FlatPassCount() const
{
    if (!clearTool || flatDepth <= 0.0 || !std::isfinite(flatDepth))
        return 0;
    const double stepdown = clearTool->GetStepdown(metric);
    if (!IsUsableStep(stepdown))
        return 0;
    const double a = std::min(stepdown, flatDepth);
    double n = std::floor(flatDepth / a);
    // Depth 5 with stepdown 2 leaves 1 and gives 3 passes; depth 4.01 leaves 0.01, under 1 % of
    // the step, and stays at 2.
    if (flatDepth - n * a > kRemainderOfStep * a)
        n += 1;
    n = std::max(n, 1.0);
    if (n > kMaxDepthPasses)
        return 0;
    return static_cast<int>(n);
}

double VBitDepthPlanner::FlatPassDepth(int i) const
{
    if (!clearTool)
        return 0.0;
    const double a = clearTool->GetStepdown(metric);
    if (!IsUsableStep(a))
        return 0.0;
    const double depth = (i + 1) * a;
    // Uses the same 1 % as FlatPassCount so that the last pass lands exactly on the flat depth: 2,
    // 4, 5 for depth 5, and 2, 4.01 for depth 4.01. An index past the end also gives the flat
    // depth.
    if (flatDepth - kRemainderOfStep * a < depth)
        return flatDepth;
    return depth;
}

bool VBitDepthPlanner::GetFlatPass(int i, double& depth, double& distance, double& stepover) const
{
    depth = 0.0;
    distance = 0.0;
    stepover = kNoFlatStepover;
    const int count = FlatPassCount();
    // The count is 0 without a clearance tool, so this test also guards the uses of clearTool
    // below.
    if (i < 0 || i >= count)
        return false;
    depth = FlatPassDepth(i);
    double c = 0.0;
    if (vbit) {
        const double flatRadius = vbit->GetFlatRadius(metric);
        c = vbit->GetRadiusAtHeight(static_cast<float>(depth), metric);
        if (i != count - 1) {
            const double lastDepth = FlatPassDepth(count - 1);
            const double widest = vbit->GetRadiusAtHeight(static_cast<float>(lastDepth), metric) - flatRadius;
            // Earlier passes stay a clearing stepover further out, but not beyond the last pass:
            // with flat radius 0, stepover 1 and radius 5 at the last depth, a radius of 2 gives 3
            // and one of 4.5 gives 5.
            c = std::min(vbit->GetClearStepover(metric) + (c - flatRadius), widest);
        }
    } else {
        double radius = clearTool->GetRadiusAtDepth(static_cast<float>(depth), metric);
        if (radius > kAboveProfile)
            radius = clearTool->GetRadius(metric);
        // The flat radius taken off here is added again below, so without a V-bit the distance is
        // the tool's radius at this depth.
        c = radius - clearTool->GetFlatRadius(metric);
    }
    distance = clearTool->GetFlatRadius(metric) + c;
    stepover = clearTool->GetStepover(metric);
    return true;
}

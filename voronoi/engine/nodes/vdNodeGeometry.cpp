/*
 * Numerical helpers for placing a new node: they solve the quadratic and the two-by-two linear
 * systems, and choose between two candidate positions. The choice goes from the segment's span to
 * the diagram edge, and last to the distance from the node being removed. A weaker criterion is
 * consulted only when the one before does not single out one candidate.
 */
#include "voronoi/engine/nodes/vdNodeGeometry.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/nodes/vdIsOnEdge.h"
#include "voronoi/engine/segments/vdSegmentGeometry.h"
#include "voronoi/engine/vdEngine.h"

#include <cmath>

namespace vd::engine {

namespace vdNode {

namespace {

// Coefficients all below this are scaled up by 128 (exact in binary).
constexpr double kSmallCoefficient = 1.0 / 128.0;
constexpr double kScaleUp = 128.0;

// Goes through the tolerances in their listed order and stops at the first that accepts a
// candidate. If only the second passes there, the verdict is Second, even if the first would pass
// at a later tolerance.
template <typename Test>
Verdict VerdictOf(Vec first, Vec second, Test test)
{
    for (const double t : kCandidateTolerances) {
        if (test(first, t))
            return test(second, t) ? Verdict::Both : Verdict::First;
        if (test(second, t))
            return Verdict::Second;
    }
    return Verdict::Neither;
}

} // namespace

QuadraticRoots SolveNodeQuadratic(double a, double b, double c)
{
    // Scaling all three alike leaves the roots unchanged and lifts tiny coefficients above the
    // zero thresholds below. All zeros are excluded, as the loop would not end.
    while (std::fabs(a) <= kSmallCoefficient && std::fabs(b) <= kSmallCoefficient &&
           std::fabs(c) <= kSmallCoefficient && (a != 0.0 || b != 0.0 || c != 0.0)) {
        a *= kScaleUp;
        b *= kScaleUp;
        c *= kScaleUp;
    }
    QuadraticRoots roots;
    // Without a quadratic term the equation is linear; without a linear term as well, no root is
    // reported.
    if (std::fabs(a) <= kZeroCoefficient) {
        if (std::fabs(b) <= kZeroCoefficient)
            return roots;
        roots.count = 1;
        roots.first = -c / b;
        return roots;
    }
    const double disc = b * b - 4.0 * a * c;
    if (disc <= 0.0) {
        // A slightly negative discriminant is taken as rounding of a double root.
        if (disc < -kZeroDiscriminant)
            return roots;
        roots.count = 1;
        roots.first = -b / (2.0 * a);
        return roots;
    }
    // The root takes the sign of b, so nothing cancels in the sum. For 1, -3, 2 the discriminant
    // is 1 and q is 2, giving the roots 2/1 = 2 and 2/2 = 1.
    const double q = -0.5 * (b + (b > 0.0 ? 1.0 : -1.0) * std::sqrt(disc));
    // The second root divides by q, so a vanishing q yields only the first.
    if (std::fabs(q) <= kZeroCoefficient) {
        roots.count = 1;
        roots.first = q / a;
        return roots;
    }
    roots.count = 2;
    roots.first = q / a;
    roots.second = c / q;
    return roots;
}

Verdict SpanVerdict(const SegmentSite& s, Vec first, Vec second)
{
    return VerdictOf(first, second, [&](Vec x, double t) { return InSpan(s, x, t); });
}

Verdict EdgeVerdict(int edge, Vec first, Vec second)
{
    return VerdictOf(first, second, [&](Vec x, double t) { return IsOnEdge(edge, x.x, x.y, false, t); });
}

// Only the start node's status is tested; if it is not marked, the end node is taken unchecked.
int RemovedNode(int edge)
{
    const vdEngineContext& engine = Engine();
    const VDEdge& e = engine.edges[edge];
    return engine.nodes[e.startNode].status == NodeStatus::SeenByCycleSearch ? e.startNode : e.endNode;
}

int KeptNode(int edge)
{
    const VDEdge& e = Engine().edges[edge];
    return RemovedNode(edge) == e.startNode ? e.endNode : e.startNode;
}

// Squared lengths suffice for the comparison; equal distances favour the second candidate.
bool FirstIsNearerToRemovedNode(int edge, Vec first, Vec second)
{
    const VDNode& removed = Engine().nodes[RemovedNode(edge)];
    const Vec r{removed.x, removed.y};
    return LengthSq(first - r) < LengthSq(second - r);
}

// Two different verdicts become Both, even First against Second, unless one of them is Neither,
// which wins.
Verdict AgreeingVerdict(Verdict a, Verdict b)
{
    if (a == b)
        return a;
    return a == Verdict::Neither || b == Verdict::Neither ? Verdict::Neither : Verdict::Both;
}

CandidateChoice ChooseCandidate(Verdict span, int edge, Vec first, Vec second)
{
    if (span == Verdict::First || span == Verdict::Second)
        return {span == Verdict::First, false};
    const Verdict onEdge = EdgeVerdict(edge, first, second);
    if (onEdge == Verdict::First || onEdge == Verdict::Second)
        return {onEdge == Verdict::First, false};
    // The second value is true only when both tests rejected both candidates, so that the distance
    // alone decided.
    return {FirstIsNearerToRemovedNode(edge, first, second), span == Verdict::Neither && onEdge == Verdict::Neither};
}

// Eliminates with the larger entry of the chosen column as pivot. For rows (0, 2) and (4, 1) with
// right sides 6 and 11, the pivot is 4, the other row gives x1 = 6/2 = 3, and x0 = (11 - 3)/4 = 2.
LinearSolution SolveTwoByTwo(double m00, double m01, double m10, double m11, double r0, double r1)
{
    double m[2][2] = {{m00, m01}, {m10, m11}};
    double r[2] = {r0, r1};
    LinearSolution solution;
    // The second column is used only when the first is practically zero in both rows.
    const int col = (std::fabs(m00) <= kZeroCoefficient && std::fabs(m10) <= kZeroCoefficient) ? 1 : 0;
    const int other = 1 - col;
    const int pivotRow = std::fabs(m[0][col]) > std::fabs(m[1][col]) ? 0 : 1;
    const int otherRow = 1 - pivotRow;
    const double pivot = m[pivotRow][col];
    if (std::fabs(pivot) <= kZeroCoefficient)
        return solution;
    const double factor = m[otherRow][col] / pivot;
    const double reduced = m[otherRow][other] - factor * m[pivotRow][other];
    const double reducedRhs = r[otherRow] - factor * r[pivotRow];
    if (std::fabs(reduced) <= kZeroCoefficient)
        return solution;
    // Cleared only here, after both divisors have passed their zero tests; the earlier returns
    // leave the solution as constructed.
    solution.singular = false;
    solution.illConditioned = std::fabs(reduced) <= kIllConditioned;
    double x[2];
    x[other] = reducedRhs / reduced;
    x[col] = (r[pivotRow] - m[pivotRow][other] * x[other]) / pivot;
    solution.x = {x[0], x[1]};
    return solution;
}

} // namespace vdNode

} // namespace vd::engine

#pragma once
// The engine's tolerances, each named by what it decides.
//
// Frame: all of them are absolute lengths (or squared lengths, or values of
// a line's unit normal form, which are lengths too) in the engine's own
// frame, where NormaliseInput has moved the input and scaled it by a power
// of two into the unit square. A tolerance here is therefore a fixed share
// of the drawing's extent, whatever the drawing's units and size.
//
// Why 1e-11 for most: coordinates in [0, 1] carry rounding of about 1e-16,
// and a node computation loses a few digits more through its square roots
// and divisions; 1e-11 stays well above that, and far below any feature a
// drawing can hold (a millionth of a millionth of its extent).
//
// Changing any value changes diagrams: the tests compare them exactly.

namespace vd::engine {

// --- Sites --------------------------------------------------------------

// Lengths up to this are zero: points closer coincide, a segment, chord,
// radius or extent this short has no length, a point this far from a line
// or circle lies on it when sites are prepared and checked.
inline constexpr double kCoincident = 1e-11;
// The same for squared distances (the nearest-point searches and node
// solvers compare squares). Written out: kCoincident * kCoincident rounds
// to another double, and the searches have always compared with this one.
inline constexpr double kCoincidentSq = 1e-22;
// A normalised input may stick out of the unit square by this much before
// it is normalised again (1 + kUnitSquareSlack is the double 1.00000000001).
inline constexpr double kUnitSquareSlack = 1e-11;
// The two radii of an arc (to its start and to its end) may differ by this
// before the centre is moved onto the chord's bisector.
inline constexpr double kRadiusMismatch = 1e-14;
// The resolution of the input: points closer than this are one point and a
// point this close to a segment lies on it. The input cleaning repairs all
// such places in one pass before the diagram is built; below it the node
// solvers' own slack (up to kWidestTolerance and kNodeAcceptance, 1e-7)
// cannot tell the sites apart, and gaps of that order gave broken empty
// circles. A millionth of the drawing's extent: 0.1 micrometre of a text
// 10 cm wide, 0.1 mm of a sign 100 m wide.
inline constexpr double kInputTolerance = 1e-6;
// Input with features finer than this (points or a point and a segment
// this close, but apart) lies near the input tolerance, where the faults
// the audit of a finished diagram looks for arise (they were seen up to a
// quarter of the input tolerance); such diagrams are audited.
inline constexpr double kFineFeature = 10 * kInputTolerance;
// Sites this close touch when the intersection checks compare them: a point
// near another point or on a segment. The same as the input tolerance, so
// that the checks find nothing the cleaning has not already repaired.
inline constexpr double kTouching = kInputTolerance;
// A point this close to a segment's line lies on it in the intersection
// checks.
inline constexpr double kOnSegmentLine = 1e-14;
// Arcs become polylines of this tolerance (before normalisation) when the
// computation approximates them.
inline constexpr double kArcApproximation = 1e-6;
// The smallest margin of the boxes of the bucket grid and the search tree.
inline constexpr double kMinBoxMargin = 1e-8;

// --- Nodes and lines ----------------------------------------------------

// A point whose signed distance from a line (or whose position along it)
// is within this of zero lies on it: nodes on a separating line or at a
// segment's foot, a focus on its directrix, a point on a segment's line.
inline constexpr double kOnLine = 1e-11;
// A node whose clearance is not above this lies on the input.
inline constexpr double kOnInputClearance = 1e-11;
// Two clearances within this are equal: the edge between them is flat.
inline constexpr double kEqualClearance = 1e-11;

// --- The finished diagram --------------------------------------------------

// A node may lie this far (a share of the drawing's extent, or of its
// clearance when that is larger) off the clearance its sites give it, and
// a neighbour's site this far inside its circle, before the audit refuses
// the diagram. Sound diagrams of the test inputs stay within 1e-9.
inline constexpr double kAuditTolerance = 1e-8;

// --- Segment insertion ----------------------------------------------------

// The conflict test of a segment insertion starts slightly strict, so that
// a node that only touches the segment within rounding stays; it widens
// through 0 and then tenfold from kFirstPositiveTolerance.
inline constexpr double kTreeStartTolerance = -1e-14;
inline constexpr double kFirstPositiveTolerance = 1e-14;
// Protecting a cell and breaking a cycle place nodes by a computed ray, so
// their tests start where the rounding of that computation lies.
inline constexpr double kRepairStartTolerance = 1e-11;
// Beyond this a wider conflict test would remove nodes that clearly stay.
inline constexpr double kWidestTolerance = 1e-7;
// Projections onto a segment are widened by this much when its start node
// is searched and scored: nodes just beyond an end still count as beside it.
inline constexpr double kStartSearchTolerance = 1e-14;

// --- Node solvers ---------------------------------------------------------

// Which of two candidate nodes passes a test is tried with these
// tolerances in turn, tightest first.
inline constexpr double kCandidateTolerances[] = {1e-11, 1e-10, 1e-9, 1e-8, 1e-7};
// Coefficients and pivots this small count as zero.
inline constexpr double kZeroCoefficient = 1e-50;
// A discriminant down to this is a rounding error of a double root.
inline constexpr double kZeroDiscriminant = 1e-100;
// Two chords of a circle through three points whose directions differ by
// less than this sine are parallel: the points lie on one line within the
// rounding of their unit directions (a few 1e-16), and the circle's radius
// would exceed 5e12 chord lengths.
inline constexpr double kParallelChords = 1e-13;
// A reduced entry this small makes a 2-by-2 solution ill-conditioned.
inline constexpr double kIllConditioned = 1e-7;
// Clearance range and edge span slack when a solver accepts a node.
inline constexpr double kNodeAcceptance = 1e-7;
// A circle the sampled sites penetrate no deeper than this is as good as
// exact.
inline constexpr double kSampledCircleExact = 1e-11;
// The root finder: below kRootZero the target function is zero and the
// search ends at once; a root is accepted when the best value found is
// within kRootTolerance; kRootMinStep is the smallest scan step and the
// width of the narrow bracket.
inline constexpr double kRootZero = 1e-14;
inline constexpr double kRootTolerance = 1e-11;
inline constexpr double kRootMinStep = 1e-11;

} // namespace vd::engine

#pragma once
// The Voronoi diagram of a contour group, as the rest of the system uses it.
// Build loads the group into the engine, computes the diagram under a guard
// with a cancellable progress bar and marks the edges that leave the input
// at flat joints; visitors then walk chains of edges on the selected side.
//
// CONTRACT
// - A diagram owns its engine context. Any number of diagrams may live at
//   once, and threads may each compute their own: while a diagram computes,
//   walks or answers a query it makes its context the current one of the
//   calling thread, and restores the previous one after.
// - Walkers read the diagram through View(); the edge-data queries below
//   are the only engine computations they ask for.
// - A failed diagram refuses walks and answers 0 for its largest
//   clearance. A cancel fails the diagram without any message; input the
//   engine gives up on fails it with the data error message, running out of
//   memory with the memory message. Any other exception is a fault of the
//   code: it reaches the caller and leaves the diagram failed.
// - Walks may be repeated any number of times; the edge flags are made by
//   the first walk or marking and live as long as the diagram.
// - Build with markCorners makes the edge flags and promises the marks
//   (cornersMarked); the marks themselves are made by the first question
//   that reads them (IsMarked, a walk that skips marked edges): a walk
//   that never asks, as a single offset's, never pays for them. The chains
//   are found once, by the first walk, and replayed by later ones: they
//   depend only on the finished diagram, which visitors only read. A
//   diagram built for vdWalks::Once records no chains: every walk finds
//   them afresh, each step handed to the visitor alike.

#include "geometry/gePoint2.h"
#include "geometry/gePoint3.h"
#include "platform/Export.h"
#include "voronoi/EdgeFlags.h"

#include <cstdint>
#include <memory>
#include <vector>

class vdContourGroup;
class vdDiagramView;
class vdProgress;
class vdVisitor;
namespace vd::engine {
struct vdEngineContext;
enum class SiteKind : std::uint8_t;
} // namespace vd::engine

// How often the diagram will be walked: the first walk of a diagram walked
// repeatedly records its chains for the later ones to replay; a diagram
// walked once (a single offset) records nothing.
enum class vdWalks : std::uint8_t { Repeated, Once };

// How Build loads a group and what it does with the diagram.
struct vdBuildOptions {
    // Orient the contours by their containment first (outer boundaries
    // counter-clockwise, islands clockwise), so that side 1 is the material.
    bool checkTree = true;
    // The group's units: the tolerances follow them.
    bool metric = true;
    // Hand arcs to the engine whole instead of flattened.
    bool keepArcs = false;
    // Mark the edges that leave the input at flat joints.
    bool markCorners = true;
    // The side of the input whose edges are walked: 1 the material.
    std::uint8_t side = 1;
    vdWalks walks = vdWalks::Repeated;
};

class DZ_EXPORT VoronoiDiagram {
public:
    // Nothing built yet: failed until Build runs. The diagram makes its own
    // engine context.
    VoronoiDiagram();
    // A diagram over an engine context filled by other means (by hand in
    // tests): not failed, corners not marked.
    VoronoiDiagram(std::unique_ptr<vd::engine::vdEngineContext> context, bool metric, std::uint8_t side,
                   vdWalks walks = vdWalks::Repeated);
    ~VoronoiDiagram();
    VoronoiDiagram(const VoronoiDiagram&) = delete;
    VoronoiDiagram& operator=(const VoronoiDiagram&) = delete;

    // Loads the group and computes its diagram; the caller reads failed.
    // The group stays the caller's: the containment check may reverse some
    // of its contours, nothing else changes it. progress (may be null) is
    // used by the containment check only.
    VoronoiDiagram& Build(vdContourGroup* group, const vdBuildOptions& options, vdProgress* progress = nullptr);
    // One guarded run of the engine.
    bool Compute();
    bool ComputeWithProgress(bool markCorners);

    // The largest clearance of the listed edges' nodes in document units;
    // 0 for a failed diagram.
    double MaxClearance() const;
    gePoint2 EngineToWorld(const gePoint2& point) const;
    gePoint3 EngineToWorld3(const gePoint3& point) const;

    // The diagram's records, read-only (vdDiagramView.h).
    vdDiagramView View() const;
    // The point of a two-segment (straight) or two-point edge at a
    // clearance, engine units; the edge's bisector record is made when
    // stale.
    gePoint2 PointOnStraightEdge(int edge, double clearance);
    gePoint2 PointOnPointPointEdge(int edge, double clearance);
    // A walk was cancelled: later walks refuse until the next computation.
    void CancelWalks();

    bool PrepareEdgeFlags(std::uint8_t side);
    bool Walk(vdVisitor* visitor, bool visitAll);
    bool WalkChain(int startNode, int startEdge, vdVisitor* visitor, bool visitAll);
    // Marks now (after the marks a Build promised, when not made yet).
    bool MarkCornerEdges();
    void ExtendMark(int edge);
    // Makes the marks a Build promised first.
    bool IsMarked(int edge) const;

    bool failed = true;
    bool metric = true;
    bool cornersMarked = false;
    std::uint8_t side = 1;
    std::unique_ptr<EdgeFlags> edgeFlags;

    // One traversal of an edge by a chain walk, as the visitor is handed it,
    // with the clearances and positions of the edge's start and end node
    // (engine units).
    struct WalkStep {
        int edge;
        bool reversed;
        bool alreadyVisited;
        // The kind of bisector (vdBisectorKind) once a visitor has asked
        // for it, -1 before: a replayed walk asks again at every pass.
        mutable std::int8_t bisectorKind;
        // The kind of siteOnRight.
        vd::engine::SiteKind siteOnRightKind;
        double startClearance;
        double endClearance;
        gePoint2 start;
        gePoint2 end;
        // The site on the walker's right: the edge's right site, its left
        // one when the edge is walked reversed.
        int siteOnRight;
        // The input arc that site was made from (-1 for none) once a
        // visitor has asked for it, kUnknownSourceArc before.
        mutable int sourceArcOnRight;
    };
    static constexpr int kUnknownSourceArc = -2;
    // The step whose VisitEdge runs now, while a walk records or replays its
    // chains; null otherwise. Visitors read the nodes here in walk order
    // rather than from the engine's records in edge order.
    const WalkStep* StepBeingVisited() const { return stepBeingVisited_; }

private:
    // The marking on the existing edge flags; the marks are a cache of the
    // finished diagram, made whenever first read.
    void MarkCorners() const;
    void ExtendMarkFrom(int edge) const;
    // Makes the marks a Build promised, once.
    void MakePromisedMarks() const
    {
        if (marksPromised_) {
            marksPromised_ = false;
            MarkCorners();
        }
    }
    // Walks the chains recorded by the first complete walk.
    bool ReplayWalk(vdVisitor* visitor, bool visitAll);
    void ForgetWalkPlan();
    // Whether a chain starts at the edge (both sites, a node on an input
    // point), and from which node.
    bool ChainStart(int edge, int& startNode) const;
    // Follows one chain from its start, handing every traversal to step
    // (which may stop the walk with false) and setting the visited bits.
    template <typename StepFn>
    bool TraceChain(int startNode, int startEdge, StepFn&& step);

    // The steps of every chain in walk order, and where each chain's steps
    // end; kept only from a walk that went through to the end.
    std::vector<WalkStep> walkSteps_;
    std::vector<int> chainEnds_;
    bool walkPlanned_ = false;
    vdWalks walks_ = vdWalks::Repeated;
    mutable bool marksPromised_ = false;
    const WalkStep* stepBeingVisited_ = nullptr;
    std::unique_ptr<vd::engine::vdEngineContext> context_;
};

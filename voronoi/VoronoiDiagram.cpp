// Loading a contour group into the engine and the guarded computation.

#include "voronoi/VoronoiDiagram.h"

#include "geometry/vdArcSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourTree.h"
#include "platform/MessageBoxFlags.h"
#include "resources/StringTable.h"
#include "util/MessageBoxes.h"
#include "voronoi/engine/VoronoiProgressHook.h"
#include "voronoi/vdWalkPlanStorage.h"
#include "voronoi/engine/diagnostics/vdFreeEngine.h"
#include "voronoi/engine/sites/vdSites.h"
#include "voronoi/engine/vdAbort.h"
#include "voronoi/engine/vdEngine.h"
#include "voronoi/engine/vdPhases.h"
#include "voronoi/vdProgress.h"

#include <new>

using namespace dz::util;

// The engine routines and records this file uses.
using vd::engine::AddChainedArc;
using vd::engine::AddChainedSegment;
using vd::engine::AddClosingArc;
using vd::engine::AddClosingSegment;
using vd::engine::AddPoint;
using vd::engine::ClearRestart;
using vd::engine::ComputeVoronoi;
using vd::engine::EngineContextScope;
using vd::engine::FreeEngine;
using vd::engine::ResetEngine;
using vd::engine::SetFarDistance;
using vd::engine::VoronoiAbortError;
using vd::engine::vdComputeOptions;
using vd::engine::vdEngineContext;

namespace {

constexpr int kOutOfMemoryString = 101;
constexpr int kContourSortErrorString = 103;
constexpr int kComputingString = 116;
constexpr int kDataErrorString = 212;

// The containment check's tolerance and the flattening tolerance of
// curves: 0.001 mm and 0.01 mm, or their inch equivalents.
double TreeTolerance(bool metric)
{
    return metric ? 0.001 : 0.00003937007874;
}
double FlatteningTolerance(bool metric)
{
    return metric ? 0.01 : 0.0003937007874;
}

struct LoadingState {
    bool started = false;
    int first = -1;
    int last = -1;
    bool closed = false;
    const vdSpan* lastSpan = nullptr;
};

// An arc span handed over whole (kind 0): its centre and turning sense.
struct ArcGeometry {
    gePoint3 centre;
    bool ccw = true;
};

ArcGeometry ArcOf(const vdSpan& span)
{
    ArcGeometry arc;
    if (const auto* a = dynamic_cast<const vdArcSpan*>(&span)) {
        a->RadiusAndCentre(arc.centre);
        arc.ccw = a->IsCCW();
    }
    return arc;
}

bool LoadPoint(const gePoint3& point, int position, const vdSpan& span, int kind, LoadingState& state)
{
    const bool wholeArc = kind == 0;
    if (position == kFirstPoint) {
        if (!state.started) {
            state.first = state.last = AddPoint(point.x, point.y);
            state.started = true;
        }
        return true;
    }
    if (position == kLastPoint && state.closed && &span == state.lastSpan) {
        if (wholeArc) {
            const ArcGeometry arc = ArcOf(span);
            AddClosingArc(state.last, state.first, arc.centre.x, arc.centre.y, arc.ccw ? 1 : -1);
        } else {
            AddClosingSegment(state.last, state.first);
        }
        return true;
    }
    if (wholeArc) {
        const ArcGeometry arc = ArcOf(span);
        AddChainedArc(state.last, point.x, point.y, arc.centre.x, arc.centre.y, arc.ccw ? 1 : -1);
    } else {
        AddChainedSegment(state.last, point.x, point.y);
    }
    return true;
}

} // namespace

VoronoiDiagram::VoronoiDiagram() : context_(std::make_unique<vdEngineContext>()) {}

VoronoiDiagram::VoronoiDiagram(std::unique_ptr<vdEngineContext> context, bool isMetric, std::uint8_t onSide,
                               vdWalks walks)
    : failed(false), metric(isMetric), side(onSide), walks_(walks), context_(std::move(context))
{
}

VoronoiDiagram::~VoronoiDiagram()
{
    // The statistics report of the diagram's own context, then its memory.
    EngineContextScope scope(*context_);
    FreeEngine();
    vd::GiveBackWalkPlan(walkSteps_, chainEnds_);
}

VoronoiDiagram& VoronoiDiagram::Build(vdContourGroup* group, const vdBuildOptions& options, vdProgress* progress)
{
    EngineContextScope scope(*context_);
    failed = false;
    metric = options.metric;
    edgeFlags.reset();
    ForgetWalkPlan();
    cornersMarked = false;
    marksPromised_ = false;
    side = options.side;
    walks_ = options.walks;
    if (!group || group->IsEmpty()) {
        failed = true;
        return *this;
    }
    if (options.checkTree) {
        // Building the tree orients the contours in place: outer boundaries
        // counter-clockwise, islands clockwise, so that side 1 is the
        // material.
        const vdContourTree tree(*group, {.orientA = true, .orientB = true}, TreeTolerance(metric), progress);
        if (tree.Failed()) {
            // A cancel is not an error: the caller sees it on its bar.
            if (!(progress && progress->IsCancelled()))
                MessageBoxById(kContourSortErrorString, MB_OK);
            failed = true;
            return *this;
        }
    }
    SetFarDistance();
    ResetEngine();
    for (auto it = group->begin(); it != group->end(); ++it) {
        const vdContour* contour = *it;
        LoadingState state;
        state.closed = contour->IsClosed();
        state.lastSpan = contour->GetLastSpan();
        contour->ForEachPoint(
            [&state](const gePoint3& point, int position, const vdSpan& span, int kind) {
                return LoadPoint(point, position, span, kind, state);
            },
            options.keepArcs, FlatteningTolerance(metric));
    }
    try {
        if (!ComputeWithProgress(options.markCorners))
            failed = true;
    } catch (...) {
        // A fault of the code goes on to the caller; the diagram stays failed.
        failed = true;
        throw;
    }
    return *this;
}

bool VoronoiDiagram::ComputeWithProgress(bool markCorners)
{
    EngineContextScope scope(*context_);
    std::unique_ptr<vdProgress> ownBar;
    if (!vdProgress::IsAlive()) {
        // The strings are a fixed table: the title is made once, not for
        // every diagram.
        static const QString title = dz::resources::ResourceString(kComputingString);
        ownBar = vdProgress::Create(title);
    }
    const bool computed = Compute();
    if (computed && markCorners) {
        // The flags now, so that a diagram that cannot hold them fails
        // here; the marks when first read.
        failed = !edgeFlags && !PrepareEdgeFlags(side);
        if (!failed) {
            marksPromised_ = true;
            cornersMarked = true;
        }
    }
    if (ownBar)
        ownBar->Close();
    return computed;
}

bool VoronoiDiagram::Compute()
{
    EngineContextScope scope(*context_);
    ClearRestart();
    try {
        ComputeVoronoi(vdComputeOptions{});
        return true;
    } catch (const VoronoiAbortError&) {
        // The engine gave up on the input, or the user cancelled (which is
        // no error: the caller sees it on its bar).
        if (context_->restartCount < kVoronoiCancelledRestartCount)
            MessageBoxById(kDataErrorString, MB_OK);
    } catch (const std::bad_alloc&) {
        MessageBoxById(kOutOfMemoryString, MB_OK);
    }
    // Anything else is a fault of the code and reaches the caller.
    FreeEngine();
    ClearRestart();
    return false;
}

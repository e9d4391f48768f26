/*
 * Merges coincident points and keeps segment and arc ends consistent while point indices change,
 * working on the state in Engine().sorting. Before the sort, each point gets a chain listing the
 * segment and arc ends that use it, and notes its index in vdEdge so that the sort carries it
 * along. Afterwards the chain of a point's old index leads to the ends that need its new one.
 * Redirecting a point's users follows the same kind of chain, but only while the points are
 * unsorted; after that it requests a restart.
 */
#include "voronoi/engine/sites/vdSortMerge.h"

#include "voronoi/engine/vdEngine.h"

#include <algorithm>
#include <cfloat>

namespace vd::engine {

// Only exactly equal coordinates give 0, as in SameCoordinates, so points to be merged stand next
// to each other after the sort.
int ComparePointsXY(const PointSite& a, const PointSite& b)
{
    if (a.x < b.x)
        return -1;
    if (a.x > b.x)
        return 1;
    if (a.y < b.y)
        return -1;
    if (a.y > b.y)
        return 1;
    return 0;
}

// Direction is ignored: a segment from 7 to 3 and one from 3 to 7 both compare as (3, 7) and count
// as duplicates.
int CompareSegmentsByEndpoints(const SegmentSite& a, const SegmentSite& b)
{
    const int aLow = std::min(a.start, a.end);
    const int bLow = std::min(b.start, b.end);
    if (aLow != bLow)
        return aLow < bLow ? -1 : 1;
    const int aHigh = std::max(a.start, a.end);
    const int bHigh = std::max(b.start, b.end);
    if (aHigh != bHigh)
        return aHigh < bHigh ? -1 : 1;
    return 0;
}

namespace {

int ReferenceArcCount()
{
    const vdEngineContext& engine = Engine();
    return engine.arcs.Count() > 0 ? engine.arcs.Count() : engine.savedNumArcs;
}

// The first user of a point fills the point's own entry; later ones are appended and linked in
// right behind it. If segments 0, 1 and 2 use point 3 in that order, the chain from entry 3 runs
// 0, 2, 1.
void ChainReference(int point, int owner, EndpointKind kind)
{
    vdArray<EndpointRef>& refs = Engine().sorting.references;
    if (refs[point].kind == EndpointKind::Itself) {
        refs[point].owner = owner;
        refs[point].kind = kind;
        return;
    }
    const int added = refs.Append(EndpointRef{owner, kind, refs[point].next});
    refs[point].next = added;
}

// A chain names a site and which of its ends to write, not the old index, so an end is not
// rewritten by mistake when newIndex equals another point's old index. The lone Itself entry of an
// unused point falls through to the default case.
void ApplyReferences(int chainHead, int newIndex)
{
    vdEngineContext& engine = Engine();
    for (int r = chainHead; r != -1; r = engine.sorting.references[r].next) {
        const EndpointRef ref = engine.sorting.references[r];
        switch (ref.kind) {
        case EndpointKind::SegmentStart:
            engine.segments[ref.owner].start = newIndex;
            break;
        case EndpointKind::SegmentEnd:
            engine.segments[ref.owner].end = newIndex;
            break;
        case EndpointKind::ArcStart:
            engine.arcs[ref.owner].start = newIndex;
            break;
        case EndpointKind::ArcEnd:
            engine.arcs[ref.owner].end = newIndex;
            break;
        default:
            break;
        }
    }
}

bool SameCoordinates(const PointSite& a, const PointSite& b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

void BuildEndpointReferences(int segmentCount, int arcCount, bool rememberIndex)
{
    vdEngineContext& engine = Engine();
    const int n = engine.points.Count();
    vdArray<EndpointRef>& refs = engine.sorting.references;
    refs.Clear();
    refs.Reserve(n + segmentCount + arcCount);
    // Entry i must belong to point i, so all n heads go in before any user is chained; additional
    // users get entries from index n on.
    for (int i = 0; i < n; ++i)
        refs.Append(EndpointRef{-1, EndpointKind::Itself, -1});
    // This overwrites vdEdge, so only the sorting caller asks for it; RedirectPointReferences
    // moves no points and passes false.
    if (rememberIndex)
        for (int i = 0; i < n; ++i)
            engine.points[i].vdEdge = i;
    for (int k = 0; k < segmentCount; ++k) {
        ChainReference(engine.segments[k].start, k, EndpointKind::SegmentStart);
        ChainReference(engine.segments[k].end, k, EndpointKind::SegmentEnd);
    }
    for (int k = 0; k < arcCount; ++k) {
        ChainReference(engine.arcs[k].start, k, EndpointKind::ArcStart);
        ChainReference(engine.arcs[k].end, k, EndpointKind::ArcEnd);
    }
    engine.sorting.referencesBuilt = true;
}

void FreeEndpointReferences()
{
    vdSortState& sorting = Engine().sorting;
    sorting.references.Release();
    sorting.referencesBuilt = false;
}

bool ArePointsSorted()
{
    return Engine().sorting.pointsSorted;
}

void SortAndMergeSites(int& removedPoints, int& removedSegments, int& removedArcs, bool mode)
{
    vdEngineContext& engine = Engine();
    const int arcCount = ReferenceArcCount();

    // Slots 0 and 1 must already exist. The flag keeps a later call from appending the other two
    // corners again.
    if (!engine.sorting.farCornersPlaced) {
        // Extreme values sort the four corner slots to the ends of the array;
        // the real frame replaces them later.
        const double m = DBL_MAX;
        engine.points[0].x = -m;
        engine.points[0].y = -m;
        engine.points[1].x = -m;
        engine.points[1].y = m;
        PointSite corner;
        corner.x = m;
        corner.y = -m;
        engine.points.Append(corner);
        corner.y = m;
        engine.points.Append(corner);
        engine.sorting.farCornersPlaced = true;
        // Without mode, the call that places the corners stops here; sorting and merging wait for
        // a later call.
        if (!mode) {
            removedPoints = removedSegments = removedArcs = 0;
            engine.sorting.pointsSorted = false;
            return;
        }
    }

    const bool haveSites = engine.segments.Count() > 0 || arcCount > 0;
    // Rebuilt even if a list exists: redirects may have changed the ends since, and the merge
    // below needs the old indices in vdEdge.
    if (haveSites)
        BuildEndpointReferences(engine.segments.Count(), arcCount, true);

    const int oldCount = engine.points.Count();
    PointSite* points = engine.points.Data();
    std::sort(points, points + oldCount,
              [](const PointSite& a, const PointSite& b) { return ComparePointsXY(a, b) < 0; });
    engine.sorting.pointsSorted = true;

    if (!haveSites) {
        int kept = 0;
        // With no ends to rewrite, the survivors are simply packed forward: sorted A, A, B leaves
        // A in slot 0 and B in slot 1.
        for (int i = 1; i < oldCount; ++i) {
            const PointSite& p = engine.points[i];
            if (p.duplicate || SameCoordinates(p, engine.points[kept]))
                continue;
            engine.points[++kept] = p;
        }
        engine.points.SetCount(kept + 1);
        removedPoints = oldCount - engine.points.Count();
        return;
    }

    int k = 0;
    for (int i = 0; i < oldCount; ++i) {
        PointSite p = engine.points[i];
        const int original = p.vdEdge;
        // The old index was only a guest in vdEdge. Slot i is cleared as well as the copy, because
        // slot 0 is never written back from the copy.
        p.vdEdge = -1;
        engine.points[i].vdEdge = -1;
        // The ends of a flagged duplicate are not rewritten here, so they must have been moved to
        // another point before the sort.
        if (p.duplicate)
            continue;
        // k is the last kept slot and never passes i, so no unread point is overwritten. Sorted A,
        // A, B gives k = 0, 0, 1, and the users of both A points go to slot 0.
        if (i > 0 && !SameCoordinates(p, engine.points[k])) {
            ++k;
            engine.points[k] = p;
        }
        ApplyReferences(original, k);
    }
    engine.points.SetCount(k + 1);
    removedPoints = oldCount - engine.points.Count();

    const int segmentsBefore = engine.segments.Count();
    for (int s = 0; s < engine.segments.Count();) {
        // Both ends were merged into one point. The last segment fills the gap, so s stays put to
        // test that one too; the order of segments is not kept.
        if (engine.segments[s].start == engine.segments[s].end) {
            engine.segments[s] = engine.segments.Back();
            engine.segments.Pop();
        } else {
            ++s;
        }
    }
    // Sorting brings duplicates together. Which of two equal segments survives is unspecified,
    // since std::sort is not stable.
    if (mode && engine.segments.Count() > 1) {
        SegmentSite* segments = engine.segments.Data();
        std::sort(segments, segments + engine.segments.Count(),
                  [](const SegmentSite& a, const SegmentSite& b) { return CompareSegmentsByEndpoints(a, b) < 0; });
        int kept = 0;
        for (int s = 1; s < engine.segments.Count(); ++s)
            if (CompareSegmentsByEndpoints(engine.segments[s], engine.segments[kept]) != 0)
                engine.segments[++kept] = engine.segments[s];
        engine.segments.SetCount(kept + 1);
    }
    removedSegments = segmentsBefore - engine.segments.Count();
    removedArcs = 0;
    // The chains are indexed by the old point numbers and mean nothing once the points have moved.
    FreeEndpointReferences();
}

int RedirectPointReferences(int from, int to)
{
    vdEngineContext& engine = Engine();
    if (from == to)
        return 0;
    // No end is changed once the points are sorted; the caller gets 0 and the restart flag is set.
    if (engine.sorting.pointsSorted) {
        engine.restartRequested = 1;
        return 0;
    }
    // Built on the first redirect and reused by later ones until FreeEndpointReferences clears the
    // flag.
    if (!engine.sorting.referencesBuilt)
        BuildEndpointReferences(engine.segments.Count(), ReferenceArcCount(), false);
    vdArray<EndpointRef>& refs = engine.sorting.references;
    for (int r = from; r != -1; r = refs[r].next) {
        const EndpointRef ref = refs[r];
        switch (ref.kind) {
        case EndpointKind::SegmentStart:
            engine.segments[ref.owner].start = to;
            break;
        case EndpointKind::SegmentEnd:
            engine.segments[ref.owner].end = to;
            break;
        case EndpointKind::ArcStart:
            engine.arcs[ref.owner].start = to;
            break;
        case EndpointKind::ArcEnd:
            engine.arcs[ref.owner].end = to;
            break;
        default:
            break;
        }
    }
    return -1;
}

} // namespace vd::engine

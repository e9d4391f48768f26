/*
 * Decides which site is inserted next: StartInsertionOrder lists the sites of one kind, and
 * NextInsertionSite takes them out one by one. Large sets of points or segments are arranged
 * spatially up front and read from the back; other sets are drawn at random. PeekInsertionSites
 * foretells the coming draws without changing the order or the generator, so it must follow the
 * same drawing rule as NextInsertionSite.
 */
#include "voronoi/engine/sites/vdInsertionOrder.h"

#include "voronoi/engine/sites/vdSpatialOrder.h"
#include "voronoi/engine/vdEngine.h"

#include <algorithm>

namespace vd::engine {

int StartInsertionOrder(SiteKind kind)
{
    vdEngineContext& engine = Engine();
    int first = 0;
    int last = -1;
    switch (kind) {
    case SiteKind::Point:
        // Besides the corner slots, the first input point, 2, is left out: with 10 points the
        // order holds 3 to 7.
        first = 3;
        last = engine.points.Count() - 3;
        break;
    case SiteKind::Segment:
        last = engine.segments.Count() - 1;
        break;
    case SiteKind::Arc:
        last = engine.arcs.Count() - 1;
        break;
    default:
        return engine.insertionRemaining;
    }
    engine.insertionOrder.Clear();
    for (int i = first; i <= last; ++i)
        engine.insertionOrder.Append(i);
    engine.insertionRemaining = engine.insertionOrder.Count();
    engine.insertionSpatial = engine.insertionRemaining >= kSpatialOrderFrom && kind != SiteKind::Arc ? 1 : 0;
    if (engine.insertionSpatial) {
        ArrangeSpatially(engine.insertionOrder, kind, engine.random);
        // Drawn from the back.
        std::reverse(engine.insertionOrder.Data(), engine.insertionOrder.Data() + engine.insertionRemaining);
    }
    return engine.insertionRemaining;
}

int NextInsertionSite()
{
    vdEngineContext& engine = Engine();
    if (engine.insertionRemaining <= 0)
        VoronoiIndexFault(0, 0);
    if (engine.insertionSpatial)
        return engine.insertionOrder[--engine.insertionRemaining];
    // The last remaining site fills the gap: drawing position 1 from 5, 6, 7, 8 returns 6 and
    // leaves 5, 8, 7.
    const int position = engine.random.Next() % engine.insertionRemaining;
    const int site = engine.insertionOrder[position];
    --engine.insertionRemaining;
    engine.insertionOrder[position] = engine.insertionOrder[engine.insertionRemaining];
    return site;
}

int PeekInsertionSites(int* sites, int count)
{
    const vdEngineContext& engine = Engine();
    const int remaining = engine.insertionRemaining;
    if (count > kMostPeekedSites)
        count = kMostPeekedSites;
    if (count > remaining)
        count = remaining;
    if (count < 0)
        count = 0;
    if (engine.insertionSpatial) {
        for (int k = 0; k < count; ++k)
            sites[k] = engine.insertionOrder[remaining - 1 - k];
        return count;
    }
    // Each draw moves the last site still in the order into the drawn
    // place: those moves are kept here instead of in the order.
    int movedTo[kMostPeekedSites];
    int movedSite[kMostPeekedSites];
    int moves = 0;
    auto siteAt = [&](int position) {
        // Newest first, since one place can be refilled repeatedly: drawing position 1 twice from
        // 5, 6, 7, 8 puts 8 there, then 7.
        for (int m = moves - 1; m >= 0; --m)
            if (movedTo[m] == position)
                return movedSite[m];
        return engine.insertionOrder[position];
    };
    // A copy, so the real draws repeat these numbers as long as nothing else uses the generator in
    // between.
    CRunTimeRandom random = engine.random;
    for (int k = 0; k < count; ++k) {
        const int left = remaining - k;
        const int position = random.Next() % left;
        sites[k] = siteAt(position);
        movedSite[moves] = siteAt(left - 1);
        movedTo[moves] = position;
        ++moves;
    }
    return count;
}

// The spatial arrangement uses this generator too, so a repeatable order needs the seed before
// StartInsertionOrder.
void SeedInsertionOrder(unsigned seed)
{
    Engine().random.Seed(seed);
}

} // namespace vd::engine

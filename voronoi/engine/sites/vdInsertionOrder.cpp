#include "voronoi/engine/sites/vdInsertionOrder.h"

#include "voronoi/engine/vdEngine.h"

namespace vd::engine {

int StartInsertionOrder(SiteKind kind)
{
    vdEngineContext& engine = Engine();
    int first = 0;
    int last = -1;
    switch (kind) {
    case SiteKind::Point:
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
    return engine.insertionRemaining;
}

int NextInsertionSite()
{
    vdEngineContext& engine = Engine();
    if (engine.insertionRemaining <= 0)
        VoronoiIndexFault(0, 0);
    const int position = engine.random.Next() % engine.insertionRemaining;
    const int site = engine.insertionOrder[position];
    --engine.insertionRemaining;
    engine.insertionOrder[position] = engine.insertionOrder[engine.insertionRemaining];
    return site;
}

int PeekInsertionSite(int ahead)
{
    vdEngineContext& engine = Engine();
    const int remaining = engine.insertionRemaining;
    if (remaining < ahead || ahead < 1 || ahead > 2)
        return -1;
    CRunTimeRandom random = engine.random;
    const int first = random.Next() % remaining;
    if (ahead == 1)
        return engine.insertionOrder[first];
    // The first draw moves the last site into its place.
    const int second = random.Next() % (remaining - 1);
    return engine.insertionOrder[second == first ? remaining - 1 : second];
}

void SeedInsertionOrder(unsigned seed)
{
    Engine().random.Seed(seed);
}

} // namespace vd::engine

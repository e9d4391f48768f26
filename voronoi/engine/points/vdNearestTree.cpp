/*
 * Answers nearest-point queries with a quadtree whose nodes are the points themselves, and grows
 * the tree with the queried points. A query descends towards its own quadrant, queues the
 * neighbouring quadrants by a lower bound on their squared distance, and resumes from the smallest
 * bound until none can beat the best point found. The initial build inserts points near the box
 * centres first to keep the tree shallow, then adds the rest in turn. Tree, queue and the
 * pending-pop flag live in the engine state, so only one search can run at a time.
 */
#include "voronoi/engine/points/vdNearestTree.h"
#include "voronoi/engine/vdTolerances.h"

#include "voronoi/engine/vdEngine.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace vd::engine {

namespace {

vdNearestTreeState& Tree()
{
    return Engine().nearestTree;
}

// Restores the heap order below index. The moving entry is held aside while smaller children move
// up, and is written once into its final slot.
void SiftDown(int index)
{
    vdArray<NearestQueueEntry>& heap = Tree().queue;
    const int count = heap.Count();
    const NearestQueueEntry moving = heap[index];
    for (;;) {
        const int first = 2 * index + 1;
        if (first >= count)
            break;
        int child = first;
        if (first + 1 < count && heap[first + 1].key <= heap[first].key)
            child = first + 1;
        if (!(heap[child].key < moving.key))
            break;
        heap[index] = heap[child];
        index = child;
    }
    heap[index] = moving;
}

int AddTreeNode(int point)
{
    NearestTreeNode node;
    node.point = point;
    return Tree().nodes.Append(node);
}

} // namespace

void QueueClear()
{
    // The flag must go with the entries: a push with a pop still pending writes to slot 0, which
    // an empty heap does not have.
    Tree().queue.Clear();
    Tree().popPending = false;
}

void FreeQueue()
{
    Tree().queue.Release();
    Tree().popPending = false;
}

void QueuePush(double key, int value)
{
    vdNearestTreeState& tree = Tree();
    vdArray<NearestQueueEntry>& heap = tree.queue;
    // Reusing the slot saves a removal followed by an append. With keys 3, 5, 7 and 3 just popped,
    // pushing 4 overwrites the 3 and leaves 4, 5, 7.
    if (tree.popPending) {
        // The popped top's slot takes the new entry.
        tree.popPending = false;
        heap[0] = NearestQueueEntry{key, value};
        SiftDown(0);
        return;
    }
    int index = heap.Append(NearestQueueEntry{key, value});
    while (index > 0) {
        const int parent = (index - 1) / 2;
        if (!(key < heap[parent].key))
            break;
        heap[index] = heap[parent];
        index = parent;
    }
    heap[index] = NearestQueueEntry{key, value};
}

bool QueuePopMin(double& key, int& value)
{
    vdNearestTreeState& tree = Tree();
    vdArray<NearestQueueEntry>& heap = tree.queue;
    // The previous pop left its entry at the top; it is removed only now, since no push has taken
    // its slot.
    if (tree.popPending) {
        tree.popPending = false;
        const int last = heap.Count() - 1;
        if (last == 0) {
            heap.Clear();
        } else {
            heap[0] = heap[last];
            heap.Pop();
            SiftDown(0);
        }
    }
    if (heap.Empty())
        return false;
    key = heap[0].key;
    value = heap[0].node;
    tree.popPending = true;
    return true;
}

void FreeNearestPointTree()
{
    Tree().nodes.Release();
    Tree().root = -1;
    FreeQueue();
}

// Returns the index of the nearest point, with squaredDistance left at DBL_MAX if the tree was
// empty. In build mode the result covers only the points met on the way down.
int FindNearestAndInsert(int point, double& squaredDistance, bool build)
{
    vdEngineContext& engine = Engine();
    vdNearestTreeState& tree = engine.nearestTree;
    const double px = engine.points[point].x;
    const double py = engine.points[point].y;
    QueueClear();
    double best = DBL_MAX;
    int result = -1;
    int insertNode = -1;
    int insertQuadrant = -1;
    int node = tree.root;
    for (;;) {
        while (node != -1) {
            const NearestTreeNode current = tree.nodes[node];
            const PointSite& q = engine.points[current.point];
            const double dx = px - q.x;
            const double dy = py - q.y;
            const double d2 = dx * dx + dy * dy;
            if (d2 < best) {
                best = d2;
                result = current.point;
            }
            // Flipping bit 0 of the quadrant crosses the horizontal line through q, at least |dy|
            // away; flipping bit 1 crosses the vertical one, at least |dx| away. For P - q = (3,
            // 1) the quadrant is 3, and children 2 and 1 are queued with bounds 1 and 9. The
            // diagonal child is left out: its points are at least d2 away, and best is already no
            // larger.
            const int quadrant = (dx < 0 ? 0 : 2) + (dy < 0 ? 0 : 1);
            const int acrossHorizontal = current.child[quadrant ^ 1];
            if (acrossHorizontal != -1 && dy * dy <= best)
                QueuePush(dy * dy, acrossHorizontal);
            const int acrossVertical = current.child[quadrant ^ 2];
            if (acrossVertical != -1 && dx * dx <= best)
                QueuePush(dx * dx, acrossVertical);
            const int next = current.child[quadrant];
            // The first descent follows the quadrants of P from the root, so its empty end is
            // where P belongs. Later descents start in other quadrants and must not change it.
            if (next == -1 && insertNode == -1) {
                insertNode = node;
                insertQuadrant = quadrant;
                // With the queue empty, the search ends after this descent.
                if (build)
                    QueueClear();
            }
            node = next;
        }
        double key = 0.0;
        int value = -1;
        bool found = false;
        // An entry may have been queued while best was larger, so its bound is tested again here.
        while (QueuePopMin(key, value)) {
            if (key <= best) {
                found = true;
                break;
            }
        }
        if (!found)
            break;
        node = value;
    }
    QueueClear();
    // An empty tree leaves best at DBL_MAX and insertNode at -1, so the point becomes the root.
    if (best > kCoincidentSq) {
        const int added = AddTreeNode(point);
        if (insertNode == -1)
            tree.root = added;
        else
            tree.nodes[insertNode].child[insertQuadrant] = added;
    }
    squaredDistance = best;
    return result;
}

// Takes the point nearest the box centre, splits the box at that point and repeats in the four
// parts. Used points leave the list, and count is shared by all the recursive calls. The boxes
// decide only the order of insertion; the place in the tree comes from the descent.
void BuildBalancedTree(double xmin, double ymin, double xmax, double ymax, int* list, int& count, int depth)
{
    const vdEngineContext& engine = Engine();
    while (count > 0) {
        const double cx = 0.5 * (xmin + xmax);
        const double cy = 0.5 * (ymin + ymax);
        int chosen = -1;
        double bestDistance = DBL_MAX;
        for (int i = 0; i < count; ++i) {
            const PointSite& p = engine.points[list[i]];
            if (p.x < xmin || p.x > xmax || p.y < ymin || p.y > ymax)
                continue;
            const double d2 = (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy);
            if (chosen == -1 || d2 < bestDistance) {
                chosen = i;
                bestDistance = d2;
            }
        }
        if (chosen == -1)
            return;
        const int point = list[chosen];
        if (Tree().root == -1) {
            Tree().root = AddTreeNode(point);
        } else {
            double scratch = 0.0;
            FindNearestAndInsert(point, scratch, true);
        }
        // The last entry fills the gap, which reorders the list. The point leaves it even if the
        // insertion found it to be a duplicate.
        list[chosen] = list[count - 1];
        --count;
        // Depths 0, 1 and 2 take at most 1 + 4 + 16 = 21 points.
        if (depth + 1 > 2)
            return;
        const double x = engine.points[point].x;
        const double y = engine.points[point].y;
        BuildBalancedTree(xmin, ymin, x, y, list, count, depth + 1);
        BuildBalancedTree(xmin, y, x, ymax, list, count, depth + 1);
        BuildBalancedTree(x, ymin, xmax, y, list, count, depth + 1);
        // The upper right part is handled by the loop itself in place of a fourth call.
        xmin = x;
        ymin = y;
        ++depth;
    }
}

// list must hold at least k + 1 entries, as list[k] is the query point.
int BuildNearestPointTree(int pointCount, const int* list, int k, double& squaredDistance)
{
    vdEngineContext& engine = Engine();
    vdNearestTreeState& tree = engine.nearestTree;
    tree.nodes.Clear();
    tree.nodes.Reserve(pointCount);
    tree.root = -1;

    const double mx = std::max(0.01 * (engine.maxX - engine.minX), kMinBoxMargin);
    const double my = std::max(0.01 * (engine.maxY - engine.minY), kMinBoxMargin);
    // A copy, because the build reorders its list and the caller's must stay as it is.
    std::vector<int> remaining(list, list + k);
    int count = k;
    BuildBalancedTree(engine.minX - mx, engine.minY - my, engine.maxX + mx, engine.maxY + my, remaining.data(),
                      count, 0);
    double scratch = 0.0;
    // The build lowered count to the number of points it left over.
    for (int i = 0; i < count; ++i)
        FindNearestAndInsert(remaining[static_cast<std::size_t>(i)], scratch, true);
    return FindNearestAndInsert(list[k], squaredDistance, false);
}

} // namespace vd::engine

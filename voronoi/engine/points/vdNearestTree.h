#pragma once
// Point quadtree for nearest-point queries, searched best-first with a
// min-heap of lower bounds. The point insertion switches to it when its
// bucket grid turns out too crowded.

namespace vd::engine {

// Builds the tree from the first k entries of `list` and answers the
// nearest point to list[k] (which is added to the tree unless it is a
// duplicate).
int BuildNearestPointTree(int pointCount, const int* list, int k, double& squaredDistance);
// Finds the point nearest to P (-1 when the tree is empty) and adds P
// unless it duplicates a point. Build mode stops after one descent.
int FindNearestAndInsert(int point, double& squaredDistance, bool build);
void BuildBalancedTree(double xmin, double ymin, double xmax, double ymax, int* list, int& count, int depth);
void FreeNearestPointTree();

void QueuePush(double key, int value);
bool QueuePopMin(double& key, int& value);
void QueueClear();
void FreeQueue();

} // namespace vd::engine

/*
 * Pairs offset contours with their sources during a tree walk: each node carrying the link id
 * copies the guid of a non-offset neighbour in the tree, and can take over its start as well.
 */
#include "geometry/vdContourTreeLinker.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourTreeNode.h"

namespace {

const vdContour* FirstChildNotLinked(const vdContourTreeNode& parent, int linkId)
{
    for (const vdContourTreeNode* n = parent.firstChild; n; n = n->nextSibling)
        if (n->contour && n->contour->Id() != linkId)
            return n->contour;
    return nullptr;
}

} // namespace

bool vdContourTreeLinker::PreVisit(vdContourTreeNode& node, int depth)
{
    vdContour* offset = node.contour;
    if (depth == 0 || !offset || offset->Id() != linkId)
        return true;
    // A counter-clockwise offset that grew outward (or a clockwise one that
    // shrank inward) encloses its source.
    const bool down = offset->IsCCW() == outward;
    const vdContour* source = nullptr;
    if (down) {
        source = FirstChildNotLinked(node, linkId);
    } else if (const vdContourTreeNode* parent = node.parent; parent && parent->contour) {
        // Under a parent that is itself an offset, the source is sought among the node's siblings.
        source = parent->contour->Id() != linkId ? parent->contour : FirstChildNotLinked(*parent, linkId);
    }
    // An offset without a source keeps its guid, is not counted, and the walk goes on.
    if (!source)
        return true;
    offset->SetGuid(source->Guid());
    if (reorderStart)
        offset->ReorderStartPoint(source->StartPoint2D());
    ++linkCount;
    return true;
}

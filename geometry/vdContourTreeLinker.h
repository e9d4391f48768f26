#pragma once
// A containment-tree walk that gives each offset contour the identity of the
// source contour it was made from. Offsets are marked by their id (linkId);
// an offset finds its source below it (the first child that is not an
// offset) when it grew away from the source, above it (the parent, or else
// the first non-offset child of the parent) when it shrank towards it.

#include "geometry/vdContourTreeVisitor.h"
#include "platform/Export.h"

class DZ_EXPORT vdContourTreeLinker : public vdContourTreeVisitor {
public:
    vdContourTreeLinker(int linkId, bool outward, bool reorderStart)
        : linkId(linkId), outward(outward), reorderStart(reorderStart)
    {
    }

    bool PreVisit(vdContourTreeNode& node, int depth) override;

    int linkId;
    bool outward;
    int linkCount = 0;
    bool reorderStart;
};

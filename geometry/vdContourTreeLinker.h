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
    // Whether the offsets grew outward from their sources, and whether a
    // linked offset starts again at its point nearest its source's start.
    struct LinkOptions {
        bool outward = false;
        bool reorderStart = false;
    };
    vdContourTreeLinker(int linkId, const LinkOptions& options)
        : linkId(linkId), outward(options.outward), reorderStart(options.reorderStart)
    {
    }

    bool PreVisit(vdContourTreeNode& node, int depth) override;

    int linkId;
    bool outward;
    int linkCount = 0;
    bool reorderStart;
};

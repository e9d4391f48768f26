#pragma once
// A walk over a containment tree (vdContourTree::Walk). Every call answers
// whether the walk goes on: one false stops it, and the walk reports false.

#include "platform/Export.h"

class vdContourTreeNode;

class DZ_EXPORT vdContourTreeVisitor {
public:
    virtual ~vdContourTreeVisitor() = default;
    virtual bool Begin() { return true; }
    virtual bool PreVisit(vdContourTreeNode& node, int depth) { return true; }
    virtual bool PostVisit(vdContourTreeNode& node, int depth) { return true; }
    virtual bool End() { return true; }
};

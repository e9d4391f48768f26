#pragma once
// One contour's place in a containment tree: its parent, its first child and
// the next child of the same parent. The tree owns its nodes; the links do
// not own.

#include "geometry/FlatPolygon.h"
#include "platform/Export.h"

#include <cstdint>
#include <memory>

class vdContour;

class DZ_EXPORT vdContourTreeNode {
public:
    // Flag: the sorter has already paired the node with one of its children.
    static constexpr std::int32_t kPaired = 1;

    vdContourTreeNode() = default;
    virtual ~vdContourTreeNode() = default;
    vdContourTreeNode(const vdContourTreeNode&) = delete;
    vdContourTreeNode& operator=(const vdContourTreeNode&) = delete;

    // The cached flattened copy, rebuilt when the tolerance differs by
    // 0.001 or more; null without a contour or points.
    const FlatPolygon* GetFlatPolygon(double tolerance);
    int ChildCount() const;
    vdContourTreeNode* LastChild() const;

    // Borrowed; null for the root and for a contour merged into another.
    vdContour* contour = nullptr;
    std::unique_ptr<FlatPolygon> flatPolygon;
    vdContourTreeNode* parent = nullptr;
    vdContourTreeNode* nextSibling = nullptr;
    vdContourTreeNode* firstChild = nullptr;
    // -1 until computed; 0 for a leaf.
    std::int32_t height = -1;
    std::int32_t flags = 0;
};

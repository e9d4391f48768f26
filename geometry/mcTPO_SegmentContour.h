#pragma once
// Segment kinds through which the ordering engine orders contours, groups of
// contours and the children of a containment-tree node. Each stands for one
// thing it does not own; the engine hands the segments back in travel order.

#include "machining/mcTPO_Segment.h"
#include "platform/Export.h"

#include "geometry/gePoint3.h"

class vdContour;
class vdContourGroup;
class vdContourTreeNode;

// The engine's form of a point: single precision, no rotary angle.
DZ_EXPORT mcMovePoint ToMovePoint(const gePoint3& p);

class DZ_EXPORT mcTPO_SegmentContour : public mcTPO_Segment {
public:
    // From the contour's start to its end, over its 2D box.
    explicit mcTPO_SegmentContour(vdContour* contour);
    vdContour* contour;
};

class DZ_EXPORT mcTPO_SegmentContourGroup : public mcTPO_Segment {
public:
    // From the start to the end of the group's first contour, over the box
    // of all its contours. The group must not be empty.
    explicit mcTPO_SegmentContourGroup(vdContourGroup* group);
    vdContourGroup* group;
};

class DZ_EXPORT mcTPO_SegmentContourTreeNode : public mcTPO_Segment {
public:
    // As a contour segment of the node's contour.
    explicit mcTPO_SegmentContourTreeNode(vdContourTreeNode* node);
    vdContourTreeNode* node;
};

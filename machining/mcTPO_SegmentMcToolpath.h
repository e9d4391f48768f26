#pragma once
// Segment kinds through which the ordering engine orders toolpaths: a run
// of moves inside one move list (from a segment-start record through its
// segment-end record), and a child toolpath of a composite.

#include "machining/mcTPO_Segment.h"
#include "platform/Export.h"

#include <cstddef>

class mcToolpath;

class DZ_EXPORT mcTPO_SegmentMcToolpath : public mcTPO_Segment {
public:
    mcTPO_SegmentMcToolpath(std::size_t startOffset, std::size_t endOffset)
        : startOffset(startOffset), endOffset(endOffset) {}

    // Byte offsets of the segment-start and segment-end records.
    std::size_t startOffset;
    std::size_t endOffset;
};

class DZ_EXPORT mcTPO_SegmentMcCompositeToolpath : public mcTPO_Segment {
public:
    // From the child's first cut point to its last point, over its cut box.
    explicit mcTPO_SegmentMcCompositeToolpath(mcToolpath* toolpath);

    mcToolpath* toolpath;
};

#pragma once
// What a profile toolpath keeps of its form's values: the side it cuts on,
// the cut direction and the absolute pass depths (start depth included),
// top pass first.
//
// IMPLEMENTATION DETAILS
// Stored form: int32 version 1, int32 side, int32 direction, double
// reserved, int32 count n, n doubles. The start-depth offset is neither
// copied nor stored.

#include "platform/Export.h"

#include <vector>

class CArchive;
class mcToolpathDepths;

class DZ_EXPORT mcProfileToolpathData {
public:
    enum Side { kOutside = 0, kInside = 1, kOnTheLine = 2 };

    mcProfileToolpathData() = default;
    virtual ~mcProfileToolpathData() = default;
    mcProfileToolpathData(const mcProfileToolpathData&) = default;
    mcProfileToolpathData& operator=(const mcProfileToolpathData&) = default;

    // Side, direction, the reserved value and the depths.
    void Copy(const mcProfileToolpathData& other);
    // Each depth plus the list's offset; the offset is kept as the start
    // depth offset.
    void SetDepths(const mcToolpathDepths& depths);
    // Whether the contours must run the other way for the cut direction.
    bool NeedsReverse() const;

    virtual void Serialize(CArchive& ar);

    int side = kOutside;
    int direction = 0;
    double reserved = 0.0;
    double startDepthOffset = 0.0;
    std::vector<double> depths;
};

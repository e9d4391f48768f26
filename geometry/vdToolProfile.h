#pragma once
// What turning offset paths into depth paths asks of a cutting tool: the
// height above its tip at which its profile reaches a radius, and the radius
// of the flat at its tip. The machining core's tools implement it.

#include "platform/Export.h"

class DZ_EXPORT vdToolProfile {
public:
    virtual ~vdToolProfile() = default;

    // In millimetres when metric, else inches. A radius outside the profile
    // gives the tool's full profile height.
    virtual double GetHeightAtRadius(float radius, bool metric) const = 0;
    // 0 for tools without a flat.
    virtual double GetFlatRadius(bool metric) const = 0;
};

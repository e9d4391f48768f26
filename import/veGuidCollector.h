#pragma once
// Where the rejoiner hands the GUIDs of the pieces it joins into one
// contour. The engine's entity group implements it (appending the GUID and
// switching the group to GUID mode); tests use a recording double.

#include "platform/Export.h"
#include "platform/Guid.h"

class DZ_EXPORT veGuidCollector {
public:
    virtual ~veGuidCollector() = default;
    // Appends the GUID; true when it was taken.
    virtual bool AddGuid(const GUID& guid) = 0;
};

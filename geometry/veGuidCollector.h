#pragma once
// Where the rejoiner hands the GUIDs of the pieces it joins into one
// contour. Declared here, beside the rejoiner that calls it, so that
// geometry needs nothing of the import folder: the engine's entity group
// there implements it (appending the GUID and switching the group to GUID
// mode); tests use a recording double.

#include "platform/Export.h"
#include "platform/Guid.h"

class DZ_EXPORT veGuidCollector {
public:
    virtual ~veGuidCollector() = default;
    // Appends the GUID; true when it was taken.
    virtual bool AddGuid(const GUID& guid) = 0;
};

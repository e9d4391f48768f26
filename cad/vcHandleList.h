#pragma once
// The edit handles that an object makes for node editing. The node editor
// derives its handle lists from this base and registers how contour objects
// make and apply them (vcContourHandleService); until it does, objects make
// no handle lists.

#include "platform/Export.h"

class DZ_EXPORT vcHandleList {
public:
    virtual ~vcHandleList() = default;

protected:
    vcHandleList() = default;
};

#pragma once
// How contour objects reach the node editor, which lives above the drawing
// model: making a handle list for a contour object and writing a handle
// list's positions into a contour. The node editor registers its
// implementation at start-up; without one, contour objects make no handle
// list and apply none.

#include "platform/Export.h"

#include <memory>

class vcCadContour;
class vcHandleList;
class vdContour;

class DZ_EXPORT vcContourHandleService {
public:
    virtual ~vcContourHandleService() = default;

    // A new handle list over the object's contour (which is not null), or
    // null.
    virtual std::unique_ptr<vcHandleList> CreateHandleList(vcCadContour& object) = 0;
    // The list's own working copy of the contour with the handle positions
    // written into it; null when the list is not a contour handle list.
    virtual const vdContour* ApplyToWorkingCopy(vcHandleList& list) = 0;
    // Writes the handle positions into the contour; false when the list is
    // not a contour handle list.
    virtual bool ApplyToContour(vcHandleList& list, vdContour& contour) = 0;
};

// The registered service or null.
DZ_EXPORT vcContourHandleService* ContourHandleService();
// Registers a service (null removes it); returns the previous one so that
// tests can put it back.
DZ_EXPORT vcContourHandleService* SetContourHandleService(vcContourHandleService* service);

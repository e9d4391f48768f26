#pragma once
// What the toolpath import does with the toolpath outline object it puts on
// the drawing for imported toolpaths: records the toolpaths it stands for
// and gives it the picture of the machined relief. The outline object's
// subsystem registers its implementation; without one the import still
// takes the toolpaths over, and the outline keeps neither ids nor picture.

#include "geometry/gePoint2.h"
#include "platform/Export.h"
#include "platform/Guid.h"

#include <QImage>

#include <memory>

class vcCadObject;

class DZ_EXPORT ToolpathOutlineLink {
public:
    virtual ~ToolpathOutlineLink();
    virtual bool IsOutline(const vcCadObject& object) const = 0;
    virtual void AddToolpathId(vcCadObject& outline, const GUID& toolpath) = 0;
    // Takes the picture placed at the origin with the size; false (the
    // picture left with the caller) when the outline refuses it.
    virtual bool SetImage(vcCadObject& outline, std::unique_ptr<QImage>& image, const gePoint2& origin,
                          double width, double height, bool imageOnly) = 0;
};

// Returns the previous one; nullptr unregisters.
DZ_EXPORT ToolpathOutlineLink* SetToolpathOutlineLink(ToolpathOutlineLink* link);
DZ_EXPORT ToolpathOutlineLink* GetToolpathOutlineLink();

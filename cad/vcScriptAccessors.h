#pragma once
// What the script binding reads from drawing objects that the classes do
// not hand out as values themselves. Everything else the binding of
// "CadLayer", "CadObject", "Contour", "Span", "Vector3D" and "Box3D" calls
// is the classes' own: vcCadLayer's colour, visible and locked setters
// (which always tell the layer monitors, also for an unchanged value) and
// getters, IsSystemLayer and IsEmpty; vcCadObject::IsSelected;
// vdContour::IsOpen and EndPoint2D (a value); vdSpan::Type (an undefined
// span reads 255); geVector3::IsInvalid and CrossProduct; geBox3's maxY
// and maxZ; and the grid's test vcSnapGrid::IsSnapActive.

#include "platform/Export.h"
#include "platform/Guid.h"

class vcCadObject;

namespace dz::cad {

// A copy of the GUID of the object's layer: a script keeps no reference
// into the object, which may go while the script runs. "CadObject.LayerId"
// of the binding reads it.
DZ_EXPORT GUID ScriptObjectLayerId(const vcCadObject& object);

} // namespace dz::cad

#pragma once
// How messages name a drawing object and what else a project holds: in
// Spanish, with its article, as a sentence says it ("el rectángulo", "el
// texto", "una línea guía"), never by a class name. A contour or polyline
// that one of the drawing forms recognises is named by its shape.

#include "platform/Export.h"

#include <QString>

#include <string>

class vcCadObject;

namespace dz::project {

DZ_EXPORT QString DrawingObjectKindName(const vcCadObject& object);
// The same by the object's class alone (a record that could not be read
// whole): a contour is not told by its shape.
DZ_EXPORT QString DrawingClassKindName(const std::string& className);
// What a project record outside the drawing is, by the class that refused
// to store it (a guide, the material, a toolpath), or "un dato del
// proyecto".
DZ_EXPORT QString ProjectRecordKindName(const std::string& className);
// The sentence's first letter raised: "El rectángulo ...".
DZ_EXPORT QString WithCapital(const QString& text);

} // namespace dz::project

#pragma once
// Whether drawing objects could be stored: the reach rule of the project
// file, asked before a command puts an object into the drawing. Each kind's
// record writer refuses a coordinate or a length beyond the drawing's reach
// (geometry/geDrawingReach.h) or one that is no number, and a save that
// meets such an object fails; asking the writer itself, on a stream that
// keeps nothing, keeps the commands' rule the save's rule for every kind.
//
// CONTRACT
// - The objects are only read: nothing of them, of their layers or of the
//   document changes.

#include "platform/Export.h"

#include <QString>

class CObject;
class vcCadObject;
class vcCadObjectList;

namespace dz::cad {

DZ_EXPORT bool IsWithinDrawingReach(const vcCadObject& object);
// The same rule for a record the drawing does not hold (a toolpath): its
// writer stores it without refusing a value.
DZ_EXPORT bool IsRecordStorable(const CObject& record);
// The first object of the list that is not within the reach, or null.
DZ_EXPORT const vcCadObject* FirstBeyondDrawingReach(const vcCadObjectList& objects);

// The reach as messages write it ("1000000").
DZ_EXPORT QString DrawingReachText();
// The message of a command whose result would lie beyond the reach, where
// no field of a form gave the value (a drag, a click, a mirror): nothing
// was changed.
DZ_EXPORT void SayBeyondDrawingReach();

} // namespace dz::cad

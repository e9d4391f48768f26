#pragma once
// The drawing's reach as the editing commands and tools keep it: a command
// that makes, moves or scales geometry asks, before it changes anything,
// whether the project could still store the result (the save's own rule,
// cad/vcDrawingReach.h), and refuses with a word when it could not. A form
// names the field whose value took the result beyond the reach; a tool
// driven by the mouse, which has no field, says so plainly
// (dz::cad::SayBeyondDrawingReach).
//
// CONTRACT
// - Nothing is changed by asking: StaysWithinDrawingReach judges copies,
//   so the objects, the toolpaths they carry and the document stay as they
//   are.

#include "geometry/geMatrix3.h"
#include "platform/Export.h"

class vcCadObjectList;

namespace dz::forms {

// Whether every object, moved by m, could be stored. A toolpath outline,
// whose move carries its toolpaths along, is judged by its box, as is an
// object no copy can be made of.
DZ_EXPORT bool StaysWithinDrawingReach(const vcCadObjectList& objects, const geMatrix3& m);


} // namespace dz::forms

#pragma once
// What the text records store, decided once for each record's writer, its
// reader and the code that makes its values: a record the program makes is
// one its writer stores, and what its writer stores its reader takes back.
// A record's values are lengths (coordinates, advances, offsets, radii),
// finite and within the drawing's reach, and factors (scales), finite.
// Outlines and curves are judged by their spans' own rule
// (vdSpan::IsWithinDrawingReach).

#include "platform/Export.h"

#include <initializer_list>

class vdContour;

namespace dz::text {

enum class StoredValuesFault { kNone, kNotANumber, kBeyondReach };

// The first fault of the values: a value that is not a number before a
// length beyond the reach.
DZ_EXPORT StoredValuesFault CheckStoredValues(std::initializer_list<double> lengths,
                                              std::initializer_list<double> factors);
// Throws what readers and writers throw for a fault: an ArchiveException
// for a value that is not a number, an OutOfReachException of the class
// for a length beyond the reach; nothing for none.
DZ_EXPORT void RequireStoredValues(StoredValuesFault fault, const char* className);
// Whether the contour's record holds it: of its records, only its spans'
// writers refuse a value.
DZ_EXPORT bool SpansWithinDrawingReach(const vdContour& contour);

} // namespace dz::text

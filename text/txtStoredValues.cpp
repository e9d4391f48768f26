/*
 * Judges a record's numbers without throwing, and separately turns the verdict into an exception,
 * so code can test values first and throw only where a fault must stop it.
 */
#include "text/txtStoredValues.h"

#include "geometry/geDrawingReach.h"
#include "geometry/vdContourReach.h"
#include "platform/ArchiveException.h"
#include "platform/OutOfReachException.h"

#include <cmath>
#include <string>

dz::text::StoredValuesFault dz::text::CheckStoredValues(std::initializer_list<double> lengths,
                                                        std::initializer_list<double> factors)
{
    // Both lists are tested for finiteness before a length is measured, so a length beyond the
    // reach beside an infinite factor gives kNotANumber.
    for (const auto values : {lengths, factors})
        for (double value : values)
            if (!std::isfinite(value))
                return StoredValuesFault::kNotANumber;
    // Factors are left out here: a scale is not a distance in the drawing, so a finite one passes
    // whatever its size.
    for (double value : lengths)
        if (!WithinDrawingReach(value))
            return StoredValuesFault::kBeyondReach;
    return StoredValuesFault::kNone;
}

void dz::text::RequireStoredValues(StoredValuesFault fault, const char* className)
{
    switch (fault) {
    case StoredValuesFault::kNone:
        return;
    case StoredValuesFault::kNotANumber:
        throw ArchiveException(ArchiveException::Cause::badValue,
                               std::string(className) + ": a stored value is not a number");
    case StoredValuesFault::kBeyondReach:
        throw OutOfReachException(className);
    }
}

bool dz::text::SpansWithinDrawingReach(const vdContour& contour)
{
    return dz::geometry::IsWithinDrawingReach(contour);
}

/*
 * Refuses a script's matrix before it is applied to an object or a whole list. The elements are
 * tested first, then the corners of each bounding box that is not empty are mapped and compared
 * with the limit. Nothing is modified here, so a caller must run the check ahead of its own
 * change.
 */
#include "scripting/binding/luaObjectChecks.h"

#include "cad/vcCadObject.h"
#include "cad/vcCadObjectList.h"
#include "scripting/binding/luaBindingSupport.h"

#include <cmath>

namespace {

constexpr const char* kUnusableResult = "the transform gives coordinates that are not finite or too large";

void CheckMatrix(const geMatrix3& m)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (!std::isfinite(m.At(row, column)))
                throw luaUsageError(kUnusableResult);
}

void CheckBox(const geBox2& box, const geMatrix3& m)
{
    if (box.IsEmpty())
        return;
    const gePoint2 corners[] = {{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}};
    for (const gePoint2& corner : corners) {
        const gePoint2 moved = m * corner;
        // Written as a negated <= so that NaN, which finite factors can still give by overflowing
        // to inf - inf, is refused as well.
        if (!(std::fabs(moved.x) <= kLargestScriptCoordinate && std::fabs(moved.y) <= kLargestScriptCoordinate))
            throw luaUsageError(kUnusableResult);
    }
}

} // namespace

void luaCheckObjectTransform(const vcCadObject& object, const geMatrix3& m)
{
    CheckMatrix(m);
    CheckBox(object.GetBoundingBox(), m);
}

void luaCheckObjectTransform(const vcCadObjectList& list, const geMatrix3& m)
{
    CheckMatrix(m);
    for (const vcCadObject* object : list)
        CheckBox(object->GetBoundingBox(), m);
}

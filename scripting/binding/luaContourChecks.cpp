/*
 * Decides whether geometry is fit to keep after a script's transform, and applies the matrix only
 * if it is. The Usable overloads build up from a number to a point to a span, and luaIsUsable runs
 * them over a contour or a group until one fails. The transforms try the matrix on a clone first,
 * so an error leaves the original untouched.
 */
#include "scripting/binding/luaContourChecks.h"

#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdTabLineSpan.h"
#include "scripting/binding/luaBindingSupport.h"

namespace {

bool Usable(double v)
{
    // One comparison covers every bad case: infinity exceeds the limit, and a comparison with NaN
    // is false.
    return std::fabs(v) <= kLargestScriptCoordinate;
}

bool Usable(const gePoint3& p)
{
    return Usable(p.x) && Usable(p.y) && Usable(p.z);
}

bool Usable(const gePoint2& p)
{
    return Usable(p.x) && Usable(p.y);
}

bool Usable(const vdSpan& span)
{
    if (!Usable(span.Start()) || !Usable(span.End()))
        return false;
    if (const auto* arc = dynamic_cast<const vdArcSpan*>(&span))
        return std::isfinite(arc->Bulge());
    // Control points can lie far outside the span's ends, so testing the ends is not enough.
    if (const auto* bezier = dynamic_cast<const vdBezierSpan*>(&span))
        return Usable(bezier->Control1()) && Usable(bezier->Control2());
    if (const auto* tab = dynamic_cast<const vdTabLineSpan*>(&span))
        return Usable(tab->Thickness());
    return true;
}

constexpr const char* kUnusableResult = "the transform gives coordinates that are not finite or too large";

} // namespace

bool luaIsUsable(const vdContour& contour)
{
    for (const auto& span : contour.Spans())
        if (!Usable(*span))
            return false;
    return true;
}

bool luaIsUsable(const vdContourGroup& group)
{
    for (const vdContour* contour : group)
        if (!luaIsUsable(*contour))
            return false;
    return true;
}

bool luaTransformChecked(vdContour& contour, const geMatrix3& m)
{
    std::unique_ptr<vdContour> trial = contour.Clone();
    trial->Transform(m);
    if (!luaIsUsable(*trial))
        throw luaUsageError(kUnusableResult);
    return contour.Transform(m);
}

bool luaTransformChecked(vdContourGroup& group, const geMatrix3& m)
{
    std::unique_ptr<vdContourGroup> trial = group.Clone();
    if (trial) {
        trial->Transform(m);
        if (!luaIsUsable(*trial))
            throw luaUsageError(kUnusableResult);
    }
    return group.Transform(m);
}

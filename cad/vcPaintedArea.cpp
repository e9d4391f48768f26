#include "cad/vcPaintedArea.h"

#include "cad/vcCadContour.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcCadPolyline.h"
#include "cad/vcCanvas.h"
#include "geometry/vdContour.h"

#include <typeinfo>

namespace {

// The innermost area open on this thread.
thread_local const vcPaintedArea* tInnermost = nullptr;

// Kinds drawn as Draw of vcCadContour draws them: their flattened contour
// in the layer's pen (or the group's), markers only while selected.
bool IsPlainContour(const vcCadObject& object)
{
    const std::type_info& kind = typeid(object);
    return kind == typeid(vcCadContour) || kind == typeid(vcCadPolyline);
}

bool IsGroupOfPlainContours(const vcCadObject& object)
{
    if (typeid(object) != typeid(vcCadObjectGroup))
        return false;
    for (const auto& member : static_cast<const vcCadObjectGroup&>(object).GetMembers())
        if (!IsPlainContour(*member) || member->IsSelected())
            return false;
    return true;
}

} // namespace

vcPaintedArea::vcPaintedArea(const vcCanvas& canvas, const geBox2& world)
    : canvas_(canvas), world_(world), outer_(tInnermost)
{
    tInnermost = this;
}

vcPaintedArea::~vcPaintedArea()
{
    tInnermost = outer_;
}

geBox2 vcPaintedArea::Of(const vcCanvas& canvas)
{
    for (const vcPaintedArea* area = tInnermost; area != nullptr; area = area->outer_)
        if (&area->canvas_ == &canvas)
            return area->world_;
    return geBox2();
}

bool dz::cad::IsSkippedByBoxAlone(const vcCadObject& object)
{
    // A contour without geometry draws nothing, not even its pen.
    return !object.IsSelected() && IsPlainContour(object) && object.GetContour() != nullptr &&
           !object.GetBoundingBox().IsInvalid();
}

bool dz::cad::SkipsDrawingOutside(const vcCadObject& object, vcCanvas& canvas, const vcCadLayer* layer, const geBox2& painted)
{
    if (painted.IsInvalid())
        return false;
    const bool contour = IsSkippedByBoxAlone(object);
    if (!contour && (object.IsSelected() || !IsGroupOfPlainContours(object)))
        return false;
    const geBox2& box = object.GetBoundingBox();
    if (box.IsInvalid() || painted.Intersects(box, true, 0.0))
        return false;
    // Unselected, both draw in the layer's solid pen and leave it.
    object.SelectDrawPen(&canvas, layer);
    if (!contour)
        canvas.SetPen(canvas.PenColour(), false);
    return true;
}

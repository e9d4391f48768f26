/*
 * Draws a layer's objects from cached records, so that a partial repaint can pass over objects
 * outside the painted area by reading their boxes alone. DrawPass first has MakeIfStale rebuild
 * the records if needed, then either draws the selected list or walks the records in layer order.
 * The records borrow the object pointers, so the layer must call Forget whenever its list changes.
 */
#include "cad/vcLayerDrawIndex.h"

#include "cad/vcCadLayer.h"
#include "cad/vcCadObject.h"
#include "cad/vcCadObjectList.h"
#include "cad/vcPaintedArea.h"

namespace dz::cad {

void vcLayerDrawIndex::MakeIfStale(const vcCadObjectList& objects)
{
    if (made_ && revision_ == vcCadObject::DrawingRevision())
        return;
    // Boxes worked out while the records are made move the revision; the
    // records hold what those boxes became.
    records_.clear();
    selected_.clear();
    records_.reserve(static_cast<std::size_t>(objects.Count()));
    for (vcCadObject* object : objects) {
        Treatment treatment = Treatment::asked;
        geBox2 box;
        // A selected bitmap is not held back for the selected pass; it stays among the objects of
        // the unselected one.
        if (object->IsSelected() && !object->IsBitmap()) {
            treatment = Treatment::notDrawn;
            selected_.push_back(object);
        } else if (IsSkippedByBoxAlone(*object)) {
            treatment = Treatment::byBoxAlone;
            box = object->GetBoundingBox();
        }
        records_.push_back({box, object, treatment});
    }
    // Read after the loop: a value taken before it would already be outdated if GetBoundingBox
    // moved the revision, and each repaint would rebuild.
    revision_ = vcCadObject::DrawingRevision();
    made_ = true;
}

void vcLayerDrawIndex::DrawPass(vcCadLayer& layer, const vcCadObjectList& objects, vcCanvas& canvas,
                                const geBox2& painted, bool selectedPass)
{
    MakeIfStale(objects);
    if (selectedPass) {
        // Selected objects are never skipped: their markers reach beyond
        // their boxes.
        for (vcCadObject* object : selected_)
            object->Draw(&canvas, &layer, nullptr);
        return;
    }
    // Only the last skipped object's pen can reach the next one drawn.
    const vcCadObject* penPending = nullptr;
    const auto leavePen = [&] {
        if (penPending)
            penPending->SelectDrawPen(&canvas, &layer);
        penPending = nullptr;
    };
    for (const Record& record : records_) {
        switch (record.unselectedPass) {
        case Treatment::notDrawn:
            continue;
        case Treatment::byBoxAlone:
            if (!painted.Intersects(record.box, true, 0.0)) {
                // Overwrites any earlier one: with A and B skipped and C drawn, only B's pen is
                // selected before C.
                penPending = record.object;
                continue;
            }
            leavePen();
            break;
        case Treatment::asked:
            leavePen();
            if (SkipsDrawingOutside(*record.object, canvas, &layer, painted))
                continue;
            break;
        }
        record.object->Draw(&canvas, &layer, nullptr);
    }
    // Objects skipped after the last one drawn still owe their pen to whatever uses the canvas
    // next.
    leavePen();
}

} // namespace dz::cad

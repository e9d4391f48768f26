/*
 * Judges whether objects would still be storable after a move, without touching them. Each object
 * is copied, the copy is transformed and then put to the reach rule. Objects that carry toolpaths,
 * and those that cannot be copied, have the corners of their bounding box tested instead. The
 * first object that fails ends the search.
 */
#include "forms/edit/DrawingReach.h"

#include "cad/vcCadObject.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcCadObjectList.h"
#include "cad/vcDrawingReach.h"
#include "cad/vcObjectSnapshot.h"
#include "geometry/geDrawingReach.h"
#include "machining/vcCadToolpathOutline.h"

#include <memory>

namespace {

// A move of an outline moves the toolpaths it stands for, wherever they
// are kept: such objects are never moved as a trial.
bool CarriesToolpaths(const vcCadObject& object)
{
    if (dynamic_cast<const vcCadToolpathOutline*>(&object) != nullptr)
        return true;
    // Groups are searched to any depth, and one outline inside is enough to have the whole group
    // judged by its box.
    if (const auto* group = dynamic_cast<const vcCadObjectGroup*>(&object)) {
        for (const auto& member : group->GetMembers())
            if (CarriesToolpaths(*member))
                return true;
    }
    return false;
}

bool BoxStaysWithinReach(const vcCadObject& object, const geMatrix3& m)
{
    const geBox2& box = object.GetBoundingBox();
    // An object without a valid box has no corners to test, so it does not block the move.
    if (box.IsInvalid())
        return true;
    // All four corners are tested, since a matrix that turns the box can carry any of them
    // farthest out.
    for (const gePoint2& corner : {box.BLC(), box.TRC(), gePoint2(box.minX, box.maxY), gePoint2(box.maxX, box.minY)})
        if (!WithinDrawingReach(m * corner))
            return false;
    return true;
}

// A copy of the object that belongs to nothing, or null.
std::unique_ptr<vcCadObjectList> TrialCopy(vcCadObject& object)
{
    if (std::unique_ptr<vcCadObject> clone = object.Clone()) {
        auto copies = std::make_unique<vcCadObjectList>(vcCadObjectList::Ownership::owning);
        copies->AdoptTail(std::move(clone));
        return copies;
    }
    // The list only borrows the object, which still belongs to its own list.
    vcCadObjectList one(vcCadObjectList::Ownership::borrowing);
    one.AddTail(&object);
    return dz::cad::CopyObjectsWithNewIds(&one);
}

} // namespace

bool dz::forms::StaysWithinDrawingReach(const vcCadObjectList& objects, const geMatrix3& m)
{
    for (vcCadObject* object : objects) {
        std::unique_ptr<vcCadObjectList> copy = CarriesToolpaths(*object) ? nullptr : TrialCopy(*object);
        if (!copy) {
            if (!BoxStaysWithinReach(*object, m))
                return false;
            continue;
        }
        copy->Transform(m);
        if (dz::cad::FirstBeyondDrawingReach(*copy) != nullptr)
            return false;
    }
    return true;
}

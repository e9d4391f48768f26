/*
 * Makes the tokens a script holds as list positions and turns them back into iterators. The In...
 * factories give null at the end of a list; otherwise At stores the iterator with the owner's
 * address, the liveness cells of owner and element, and the owner's change count. SpanIn,
 * ContourIn, ObjectIn and LayerIn all go through In, which compares that record with the list in
 * hand before it gives the iterator out.
 */
#include "scripting/binding/luaPosition.h"

#include "cad/vcCadLayer.h"
#include "cad/vcCadObject.h"
#include "scripting/binding/luaBind.h"

namespace {

// Refusals of a position the list cannot take.
constexpr const char* kForeignPosition = "POSITION does not belong to this list";
constexpr const char* kStalePosition = "POSITION is out of date: its list has changed";

} // namespace

std::unique_ptr<luaPosition> luaPosition::At(const CObject& owner, const CObject& element, Iterator at)
{
    // Plain new, because std::make_unique cannot reach the private constructor.
    std::unique_ptr<luaPosition> position(new luaPosition);
    position->owner_ = &owner;
    position->ownerCell_ = luaCellRef(owner.Liveness());
    position->elementCell_ = luaCellRef(element.Liveness());
    position->changeCount_ = owner.Liveness().ChangeCount();
    position->at_ = at;
    return position;
}

std::unique_ptr<luaPosition> luaPosition::InSpans(vdContour& contour, vdContour::Position at)
{
    // The end test must come first: an end iterator may not be dereferenced, and **at goes through
    // the iterator and the pointer it holds to the element.
    return at == contour.End() ? nullptr : At(contour, **at, at);
}

std::unique_ptr<luaPosition> luaPosition::InContours(vdContourGroup& group, vdContourGroup::Position at)
{
    return at == group.End() ? nullptr : At(group, **at, at);
}

// The variant is searched by type, so its four iterator types must stay distinct; two alike would
// not compile.
template <class Position>
Position luaPosition::In(const CObject& owner) const
{
    // The owner is alive (the caller holds it), so a cell that is alive and
    // belongs to this address is this list's.
    const auto* at = std::get_if<Position>(&at_);
    if (!at || owner_ != &owner || !ownerCell_.IsAlive())
        throw luaUsageError(kForeignPosition);
    // A position made at count 7 is refused once the count is 8. The element's cell is tested as
    // well, for an element deleted while the count stood still.
    if (ownerCell_.get()->ChangeCount() != changeCount_ || !elementCell_.IsAlive())
        throw luaUsageError(kStalePosition);
    return *at;
}

std::unique_ptr<luaPosition> luaPosition::InObjects(vcCadObjectList& list, vcCadObjectList::Position at)
{
    return at == list.end() ? nullptr : At(list, **at, at);
}

std::unique_ptr<luaPosition> luaPosition::InLayers(vcCadLayerManager& manager,
                                                   vcCadLayerManager::Layers::const_iterator at)
{
    return at == manager.GetLayers().end() ? nullptr : At(manager, **at, at);
}

vdContour::Position luaPosition::SpanIn(const vdContour& contour) const
{
    return In<vdContour::Position>(contour);
}

vdContourGroup::Position luaPosition::ContourIn(const vdContourGroup& group) const
{
    return In<vdContourGroup::Position>(group);
}

vcCadObjectList::Position luaPosition::ObjectIn(const vcCadObjectList& list) const
{
    return In<vcCadObjectList::Position>(list);
}

vcCadLayerManager::Layers::const_iterator luaPosition::LayerIn(const vcCadLayerManager& manager) const
{
    return In<vcCadLayerManager::Layers::const_iterator>(manager);
}

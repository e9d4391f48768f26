#include "scripting/binding/luaPosition.h"

#include "scripting/binding/luaBind.h"

namespace {

// Refusals of a position the list cannot take.
constexpr const char* kForeignPosition = "POSITION does not belong to this list";
constexpr const char* kStalePosition = "POSITION is out of date: its list has changed";

} // namespace

std::unique_ptr<luaPosition> luaPosition::InSpans(vdContour& contour, vdContour::Position at)
{
    if (at == contour.End())
        return nullptr;
    std::unique_ptr<luaPosition> position(new luaPosition);
    position->owner_ = &contour;
    position->ownerCell_ = luaCellRef(contour.Liveness());
    position->elementCell_ = luaCellRef((*at)->Liveness());
    position->changeCount_ = contour.Liveness().ChangeCount();
    position->at_ = at;
    return position;
}

std::unique_ptr<luaPosition> luaPosition::InContours(vdContourGroup& group, vdContourGroup::Position at)
{
    if (at == group.End())
        return nullptr;
    std::unique_ptr<luaPosition> position(new luaPosition);
    position->owner_ = &group;
    position->ownerCell_ = luaCellRef(group.Liveness());
    position->elementCell_ = luaCellRef((*at)->Liveness());
    position->changeCount_ = group.Liveness().ChangeCount();
    position->at_ = at;
    return position;
}

void luaPosition::Check(const CObject& owner) const
{
    // The owner is alive (the caller holds it), so a cell that is alive and
    // belongs to this address is this list's.
    if (owner_ != &owner || !ownerCell_.get() || !ownerCell_.get()->IsAlive())
        throw luaUsageError(kForeignPosition);
    if (ownerCell_.get()->ChangeCount() != changeCount_ || !elementCell_.get()->IsAlive())
        throw luaUsageError(kStalePosition);
}

vdContour::Position luaPosition::SpanIn(const vdContour& contour) const
{
    Check(contour);
    const auto* at = std::get_if<vdContour::Position>(&at_);
    if (!at)
        throw luaUsageError(kForeignPosition);
    return *at;
}

vdContourGroup::Position luaPosition::ContourIn(const vdContourGroup& group) const
{
    Check(group);
    const auto* at = std::get_if<vdContourGroup::Position>(&at_);
    if (!at)
        throw luaUsageError(kForeignPosition);
    return *at;
}

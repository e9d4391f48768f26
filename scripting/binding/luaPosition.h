#pragma once
// The script's POSITION: a place in the span list of one contour, the
// contour list of one group, the objects of a layer or an object list (the
// selection is one), or the layers of a layer manager, handed out and taken
// back by the list walks (GetHeadPosition, GetNext, GetAt, RemoveAt ...).
//
// CONTRACT
// - A position is a token: the list it belongs to, the element it stands
//   on and the list's change count when it was made. A script cannot make
//   one (no constructor) and cannot look inside.
// - Used on another list, or after its list changed (every binding call
//   that may change a list reports it through luaListChanged), or after its
//   element was deleted, a position is refused with a script error; it is
//   never followed into freed memory.
// - RemoveAt takes the position it removes at; the position is then stale.

#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObjectList.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "platform/Export.h"
#include "scripting/binding/luaCellRef.h"

#include <cstdint>
#include <memory>
#include <variant>

class DZ_EXPORT luaPosition {
public:
    // A position in a contour's spans, or null at the end of the list.
    static std::unique_ptr<luaPosition> InSpans(vdContour& contour, vdContour::Position at);
    // A position in a group's contours, or null at the end of the list.
    static std::unique_ptr<luaPosition> InContours(vdContourGroup& group, vdContourGroup::Position at);
    // A position in an object list (a layer's own list, a script's list,
    // the selection), or null at the end.
    static std::unique_ptr<luaPosition> InObjects(vcCadObjectList& list, vcCadObjectList::Position at);
    // A position in a manager's layers, or null at the end.
    static std::unique_ptr<luaPosition> InLayers(vcCadLayerManager& manager, vcCadLayerManager::Layers::const_iterator at);

    // The iterator the position stands for; throws luaUsageError when the
    // position belongs to another list or is stale.
    vdContour::Position SpanIn(const vdContour& contour) const;
    vdContourGroup::Position ContourIn(const vdContourGroup& group) const;
    vcCadObjectList::Position ObjectIn(const vcCadObjectList& list) const;
    vcCadLayerManager::Layers::const_iterator LayerIn(const vcCadLayerManager& manager) const;

private:
    using Iterator = std::variant<vdContour::Position, vdContourGroup::Position, vcCadObjectList::Position,
                                  vcCadLayerManager::Layers::const_iterator>;

    luaPosition() = default;
    static std::unique_ptr<luaPosition> At(const CObject& owner, const CObject& element, Iterator at);
    template <class Position>
    Position In(const CObject& owner) const;

    const CObject* owner_ = nullptr;
    luaCellRef ownerCell_;
    luaCellRef elementCell_;
    std::uint64_t changeCount_ = 0;
    Iterator at_;
};

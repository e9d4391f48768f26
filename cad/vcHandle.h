#pragma once
// One edit handle: the small square drawn on an object while it is edited
// node by node. It knows where it is and where it was when the current drag
// began (its anchor), the index its kind gives it and whether it is
// selected. The kinds (contour handles) add what a node, an arc midpoint or
// a Bezier arm does when it is dragged, drawn, right-clicked or given a key.
//
// CONTRACT
// - Move puts the handle at anchor + (dx, dy): drags are measured from where
//   they began, so a preview can be redrawn any number of times.
// - Handles are owned by their list (vcHandleList) and never stored.

#include "cad/vcCanvas.h"
#include "geometry/gePoint2.h"
#include "platform/CObject.h"
#include "platform/Export.h"
#include "util/ScaleColour.h"

class vcCadTool;
class vcDrawingView;
class vcHandleList;

class DZ_EXPORT vcHandle : public CObject {
    DECLARE_DYNAMIC(vcHandle)
public:
    // Markers: half size in pixels and colours.
    static constexpr int kMarkerHalf = 3;
    static constexpr utColourRef kOutlineColour = MakeColourRef(20, 120, 120);
    static constexpr utColourRef kSelectedFill = MakeColourRef(200, 0, 0);
    // A handle has moved when it lies this far (squared 1e-16) from its
    // anchor.
    static constexpr double kMovedTolerance = 1e-8;

    vcHandle(const gePoint2& point, int index);
    ~vcHandle() override = default;
    vcHandle(const vcHandle&) = delete;
    vcHandle& operator=(const vcHandle&) = delete;

    // Selected and not XOR: filled marker; otherwise an outline, in XOR when
    // asked.
    virtual void Draw(vcCanvas* canvas, bool xorMode);
    // Position = anchor + (dx, dy); the base ignores the other arguments.
    virtual void Move(double dx, double dy, bool severalSelected, vcHandleList* list);
    // Whether selecting a node also selects the arm handles beside it.
    enum class Arms { unchanged, selectedToo };
    // Stores the switch and returns it.
    virtual bool SetSelected(bool selected, vcHandleList* list, Arms arms);
    virtual bool IsArcMidPoint() const { return false; }
    // The handle's right-button menu; true when the tool must rebuild its
    // handle list.
    virtual bool ShowContextMenu(vcCadTool& tool, vcHandleList& list, vcDrawingView* view, unsigned flags,
                                 const vcPixel& pixel, const gePoint2& world);
    // A key over the handle; true when the tool must rebuild its list.
    virtual bool OnKeyDown(vcCadTool& tool, vcHandleList& list, vcDrawingView* view, unsigned key, unsigned repeat,
                           unsigned flags, const vcPixel& pixel, const gePoint2& world);

    bool HasMoved() const;
    const gePoint2& Position() const { return position_; }
    void SetPosition(const gePoint2& point) { position_ = point; }
    const gePoint2& Anchor() const { return anchor_; }
    void SetAnchor(const gePoint2& point) { anchor_ = point; }
    int Index() const { return index_; }
    bool IsSelected() const { return selected_; }

private:
    gePoint2 position_;
    gePoint2 anchor_;
    int index_;
    bool selected_ = false;
};

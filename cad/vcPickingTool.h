#pragma once
// The part of the select tool's behaviour that the text and tab tools keep:
// a click picks the object under the cursor (within the pick distance) on
// the visible, unlocked layers, Shift adds or removes it where the tool
// allows, a click on empty space clears the selection where the tool
// allows, and Escape clears it. There is no transform mode and no box
// selection. Tools narrow what they may select through CanSelect.

#include "cad/vcCadTool.h"
#include "platform/Export.h"

class vcCadObject;

class DZ_EXPORT vcPickingTool : public vcCadTool {
    DECLARE_DYNAMIC(vcPickingTool)
public:
    struct Behaviour {
        // Shift adds to or removes from the selection.
        bool shiftAdds = false;
        // A click that hits nothing clears the selection.
        bool clearOnEmptyClick = true;
        // Clicks pick only with Shift held.
        bool pickNeedsShift = false;
    };

    vcPickingTool(const QString& name, vcDrawingDocument* document, Behaviour behaviour);

    virtual bool CanSelect(vcCadObject* object) const;

    bool Activate(vcDrawingView* view) override;
    void OnLButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnKeyDown(vcDrawingView* view, unsigned key, unsigned repeat, unsigned flags, const vcPixel& pixel,
                   const gePoint2& world) override;

protected:
    // Picks at the point: true when an object was hit; clickedSelected
    // tells that it was selected already (and stays so).
    bool SelectAtPoint(vcDrawingView* view, bool additive, const gePoint2& point, bool* clickedSelected);
    // The pick distance of the view in world units.
    static double PickTolerance(const vcDrawingView* view);
    // Whether the release lies within pixels of the press in x and y.
    bool IsClick(const vcPixel& pixel, int pixels) const;

    Behaviour behaviour_;
    int arrowCursor_ = kArrowCursor;
    vcPixel downPixel_;
    gePoint2 downWorld_;

private:
    static constexpr int kArrowCursor = 32512;
};

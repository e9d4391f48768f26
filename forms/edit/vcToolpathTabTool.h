#pragma once
// The holding-tab tool ("vcToolpathTabTool"): with it current every contour
// shows its holding tabs; a click on a selected contour adds a tab there, a
// click on a tab removes it and a drag slides it along its contour. Shift
// clicks select as the select tool does. Tabs are data of the contours and
// record no undo state, but every change marks the document modified. A
// click on a selected text offers to convert the text into curves, which
// can carry tabs.

#include "forms/edit/vcSelectTool.h"
#include "platform/Export.h"

class vcCadContour;
class vcToolpathTab;

class DZ_EXPORT vcToolpathTabTool : public vcSelectTool {
    DECLARE_DYNAMIC(vcToolpathTabTool)
public:
    static constexpr const char* kName = "vcToolpathTabTool";
    // Hover codes: a curve, a tab.
    static constexpr int kOnCurve = 2;
    static constexpr int kOnTab = 23;
    static constexpr int kCursorOnTab = 323;
    static constexpr int kCursorOnCurve = 324;
    static constexpr int kCursorElsewhere = 322;
    // A release this close to the press is a click.
    static constexpr int kClickPixels = 4;
    // The question about text (string 362).
    static constexpr int kTabsOnTextQuestion = 362;

    explicit vcToolpathTabTool(vcDrawingDocument* document);

    bool Activate(vcDrawingView* view) override;
    void Deactivate(vcDrawingView* view) override;
    void OnLButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;

    // The hover code at the point: kOnTab (with the tab's position),
    // kOnCurve (with the hit point) or 0.
    int HitTestHandles(vcDrawingView* view, const gePoint2& point, double tolerance, gePoint2* at) override;
    void SetCursorForHit(vcDrawingView* view, int code) override;

    const vcToolpathTab* GrabbedTab() const { return hitTab_; }

private:
    // The selected contour (or contour member of a selected group) under
    // the point, with the object hit.
    vcCadContour* ContourAt(vcDrawingView* view, const gePoint2& point, vcCadObject** object);
    void DrawGrabbedTab(vcDrawingView* view);
    void ForgetTab();
    bool IsClick(const vcPixel& pixel) const;

    bool selectedOnly_ = true;
    vcToolpathTab* hitTab_ = nullptr;
    vcCadContour* tabContour_ = nullptr;
    bool tabMoved_ = false;
};

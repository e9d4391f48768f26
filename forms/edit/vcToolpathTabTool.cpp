/*
 * Adds, drags and removes toolpath tabs with plain clicks on contours, and leaves other mouse work
 * to the select tool it derives from. A press looks up the contour and then a tab near the cursor;
 * a tab found is held in hitTab_ and tabContour_ until the release. Moves slide that tab along its
 * contour, and the release settles it, or removes it if the mouse ended where it was pressed. A
 * plain click on a contour without a tab there adds one.
 */
#include "forms/edit/vcToolpathTabTool.h"

#include "cad/vCursorHitRequest.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadContourHitInfo.h"
#include "cad/vcCadObjectGroup.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingView.h"
#include "cad/vcEditToolServices.h"
#include "cad/vcSelectionList.h"
#include "cad/vcToolpathTab.h"
#include "text/txtBlock.h"
#include "util/MessageBoxes.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(vcToolpathTabTool, vcSelectTool)

namespace {

double PickTolerance(const vcDrawingView* view)
{
    return view ? view->PickDistance() : 0.0;
}

} // namespace

vcToolpathTabTool::vcToolpathTabTool(vcDrawingDocument* document)
    : vcSelectTool(QString::fromLatin1(kName), document, {.rubberBand = true, .modeSwitching = false})
{
    // Picking needs Shift, a click elsewhere keeps the selection, and there
    // is no box selection: plain clicks are for the tabs.
    clearOnEmptyClick_ = false;
    pickNeedsShift_ = true;
    rubberBandEnabled_ = false;
}

// Compares only the press and release pixels, not the path between them, so a drag that returns to
// its start also counts as a click.
bool vcToolpathTabTool::IsClick(const vcPixel& pixel) const
{
    return std::abs(pixel.x - downPixel_.x) <= kClickPixels && std::abs(pixel.y - downPixel_.y) <= kClickPixels;
}

// The two pointers are not owned and belong together: a tab can only be drawn or moved with the
// contour it lies on, so they are cleared as a pair.
void vcToolpathTabTool::ForgetTab()
{
    hitTab_ = nullptr;
    tabContour_ = nullptr;
}

bool vcToolpathTabTool::Activate(vcDrawingView* view)
{
    ForgetTab();
    // A static flag shared by all contours, so the view is repainted to show the tabs. Deactivate
    // has to turn it off again, or they would stay visible under other tools.
    vcCadContour::s_showTabs = true;
    if (view)
        view->InvalidateView(true);
    return true;
}

void vcToolpathTabTool::Deactivate(vcDrawingView* view)
{
    ForgetTab();
    vcCadContour::s_showTabs = false;
    if (view)
        view->InvalidateView(true);
    if (const auto& cancel = dz::cad::EditToolServices().cancelTabForm)
        cancel();
}

// Sets object to whatever was hit, even if it has no contour to return, so callers can tell empty
// space from, say, a text block. A null object means that nothing usable was hit.
vcCadContour* vcToolpathTabTool::ContourAt(vcDrawingView* view, const gePoint2& point, vcCadObject** object)
{
    *object = nullptr;
    vcDrawingDocument* document = GetDocument();
    if (!document || point.IsInvalid())
        return nullptr;
    vCursorHitRequest request(view, point, PickTolerance(view), kHitCurves);
    if (!document->GetSelection().HitTest(request) || !request.result)
        return nullptr;
    vcCadObject* hit = request.result->Object();
    if (selectedOnly_ && !hit->IsSelected())
        return nullptr;
    *object = hit;
    if (auto* contour = dynamic_cast<vcCadContour*>(hit))
        return contour;
    // A group is not a contour itself; the hit record names the member contour under the cursor,
    // if it carries one.
    if (dynamic_cast<vcCadObjectGroup*>(hit)) {
        if (const auto* info = dynamic_cast<const vcCadContourHitInfo*>(request.result.get()))
            return info->Contour();
    }
    return nullptr;
}

// The tolerance passed in is ignored in favour of PickTolerance, so hovering and clicking agree on
// what is near a tab. An object without a contour still gives kOnCurve.
int vcToolpathTabTool::HitTestHandles(vcDrawingView* view, const gePoint2& point, double, gePoint2* at)
{
    vcCadObject* object = nullptr;
    vcCadContour* contour = ContourAt(view, point, &object);
    if (!object)
        return 0;
    if (contour) {
        if (const vcToolpathTab* tab = contour->FindTabNear(point, PickTolerance(view))) {
            if (at)
                *at = tab->Position(contour->GetContour());
            return kOnTab;
        }
    }
    if (at)
        *at = point;
    return kOnCurve;
}

void vcToolpathTabTool::SetCursorForHit(vcDrawingView* view, int code)
{
    if (!view)
        return;
    view->SetCursor(code == kOnCurve ? kCursorOnCurve : code == kOnTab ? kCursorOnTab : kCursorElsewhere);
}

// The outline is drawn in xor mode, so drawing it a second time at the same position erases it.
// The mouse handlers rely on this and pair their calls around UpdatePosition.
void vcToolpathTabTool::DrawGrabbedTab(vcDrawingView* view)
{
    if (hitTab_ && tabContour_ && view)
        hitTab_->Draw(tabContour_->GetContour(), view, vcToolpathTab::Marking::xorOutline);
}

void vcToolpathTabTool::OnLButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    ForgetTab();
    tabMoved_ = false;
    vcDrawingDocument* document = GetDocument();
    if (!document)
        return;
    CaptureMouse(view);
    downPixel_ = pixel;
    downWorld_ = world;
    vcCadObject* object = nullptr;
    vcCadContour* contour = ContourAt(view, world, &object);
    // A press on a contour never reaches the base class. With no tab near, nothing happens yet:
    // the new tab is added on release, once it is known to be a click.
    if (contour) {
        if (vcToolpathTab* tab = contour->FindTabNear(world, PickTolerance(view))) {
            hitTab_ = tab;
            tabContour_ = contour;
        }
        return;
    }
    if (dynamic_cast<txtBlock*>(object)) {
        // The capture is given up before the message box opens, as the box needs the mouse. It
        // also means that the release belonging to this press adds no tab, because OnLButtonUp
        // checks HasCapture.
        ReleaseMouse(view);
        if (dz::util::MessageBoxById(kTabsOnTextQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            if (const auto& convert = dz::cad::EditToolServices().convertTextToCurves)
                convert(*document, view);
        }
        return;
    }
    vcSelectTool::OnLButtonDown(view, flags, pixel, world);
}

void vcToolpathTabTool::OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    if (HasCapture() && hitTab_ && tabContour_) {
        // Erases the outline at the old position, which must happen before UpdatePosition changes
        // it. On the first move no outline has been drawn yet, so there is nothing to erase.
        if (tabMoved_)
            DrawGrabbedTab(view);
        tabMoved_ = true;
        hitTab_->UpdatePosition(tabContour_->GetContour(), world);
        DrawGrabbedTab(view);
        return;
    }
    // Without the capture, or with no tab held, any pointers left from an interrupted drag are
    // dropped before the base class handles the move.
    ForgetTab();
    vcSelectTool::OnMouseMove(view, flags, pixel, world);
}

void vcToolpathTabTool::OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    vcDrawingDocument* document = GetDocument();
    if (hitTab_ && tabContour_) {
        if (tabMoved_)
            DrawGrabbedTab(view);
        // The tab is placed at the release point even if no move came before, then the click test
        // decides whether it stays.
        hitTab_->UpdatePosition(tabContour_->GetContour(), world);
        DrawGrabbedTab(view);
        // Pressed and released in place: the tab goes.
        if (IsClick(pixel))
            tabContour_->RemoveTab(hitTab_);
        tabContour_->InvalidateBounds();
        // RemoveTab may just have taken the tab away, so the pointers are cleared before anything
        // else can use them.
        ForgetTab();
        tabMoved_ = false;
        if (document)
            document->MarkModified();
        if (view)
            view->InvalidateView(true);
        ReleaseMouse(view);
        return;
    }
    // The capture shows that the press was made with this tool. Shift is left out because it is
    // reserved for picking objects.
    if (HasCapture() && document && (flags & MK_SHIFT) == 0 && IsClick(pixel)) {
        vcCadObject* object = nullptr;
        if (vcCadContour* contour = ContourAt(view, world, &object)) {
            // The tab is looked up again at the release point: one that is near enough now is
            // removed, otherwise a new one is added there.
            if (const vcToolpathTab* tab = contour->FindTabNear(world, PickTolerance(view)))
                contour->RemoveTab(tab);
            else
                contour->AddTabAt(world);
            contour->InvalidateBounds();
            document->MarkModified();
            if (view)
                view->InvalidateView(true);
        }
    }
    // Runs after a tab was added too, so the base class can finish the press in its own way; only
    // the release of a held tab skips it.
    vcSelectTool::OnLButtonUp(view, flags, pixel, world);
}

/*
 * Turns presses and moves in the 2D view into a measured distance or an inspected span, and keeps
 * the feedback for either on the screen. Presses go to MeasureClick or InspectAt according to
 * measureState_, and the monitors are then told and can read the results through the getters.
 * Erasing means drawing the same thing again, so EraseShown has to run while the state, the
 * points, the span and the arc centre are still those of the last drawing. shown_ carries that
 * knowledge from one event to the next, and Draw relies on it after a repaint.
 */
#include "forms/edit/vcMeasureTool.h"

#include "cad/vCursorHitRequest.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadContourHitInfo.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingView.h"
#include "forms/edit/vcMeasureToolMonitor.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdContour.h"
#include "text/txtCursorHitInfo.h"

#include <vector>

using namespace dz::forms;

IMPLEMENT_DYNAMIC(vcMeasureTool, vcSelectTool)

namespace {

constexpr utColourRef kBlack = MakeColourRef(0, 0, 0);
// The highlight flattens a span at a third of the pick distance.
constexpr double kHighlightFlattening = 3.0;
// The arc-centre cross reaches this many pixels before and after the centre.
constexpr int kCrossBefore = 3;
constexpr int kCrossAfter = 4;
// The select tool's hit codes the cursor tells apart.
constexpr int kSelectedObjectCode = 2;
constexpr int kHandleCode = 22;

} // namespace

// The select tool underneath is built with its rubber band off, as a press here picks a point or a
// span.
vcMeasureTool::vcMeasureTool(vcDrawingDocument* document)
    : vcSelectTool(QString::fromLatin1(kName), document, {.rubberBand = false})
{
}

vcMeasureTool::~vcMeasureTool() = default;

bool vcMeasureTool::Activate(vcDrawingView* view)
{
    if (view == nullptr)
        return false;
    // Set before Reset, which leaves kInspecting alone; a tool last used for inspecting would
    // otherwise start in that mode again.
    measureState_ = kWaitingFirst;
    Reset();
    view->SetCursor(kMeasureCursor);
    return true;
}

void vcMeasureTool::Deactivate(vcDrawingView* view)
{
    if (view == nullptr)
        return;
    // Must come before Reset, which drops the points, the span and shown_; after that the drawing
    // could not be repeated to remove it.
    EraseShown(view);
    Reset();
}

void vcMeasureTool::Reset()
{
    firstPoint_ = gePoint2();
    secondPoint_ = gePoint2();
    shown_ = false;
    ClearInspection();
    if (measureState_ != kInspecting)
        measureState_ = kWaitingFirst;
}

// Erase the highlight before calling this: without span_, DrawInspection returns at once and the
// old highlight would stay on the screen.
void vcMeasureTool::ClearInspection()
{
    span_.reset();
    contourValid_ = false;
    arcCentre_ = gePoint2();
}

void vcMeasureTool::SetMeasuring(bool measure, vcDrawingView* view)
{
    // In both branches the erase comes before the state change, because EraseShown chooses what to
    // draw again by measureState_.
    if (measure && measureState_ == kInspecting) {
        EraseShown(view);
        ClearInspection();
        measureState_ = kWaitingFirst;
        if (view != nullptr)
            view->SetCursor(kMeasureCursor);
    } else if (!measure && measureState_ != kInspecting) {
        EraseShown(view);
        firstPoint_ = gePoint2();
        secondPoint_ = gePoint2();
        measureState_ = kInspecting;
        if (view != nullptr)
            view->SetCursor(kInspectCursor);
    }
}

void vcMeasureTool::Draw(vcDrawingView* view, bool beforeObjects)
{
    vcSelectTool::Draw(view, beforeObjects);
    if (beforeObjects || view == nullptr || GetDocument() == nullptr || !shown_)
        return;
    // The repaint removed the XOR drawing: put it back.
    if (measureState_ == kInspecting)
        DrawInspection(view);
    else
        DrawMeasureLine(view);
}

void vcMeasureTool::EraseShown(vcDrawingView* view)
{
    // Without a view there is nothing to draw on, so only the flag is dropped.
    if (!shown_ || view == nullptr) {
        shown_ = false;
        return;
    }
    if (measureState_ == kInspecting)
        DrawInspection(view);
    else
        DrawMeasureLine(view);
    // The draw methods set shown_ even when they serve to erase, so it is cleared after them.
    shown_ = false;
}

void vcMeasureTool::DrawMeasureLine(vcDrawingView* view)
{
    // Right after the first press secondPoint_ is still unset, so no line is drawn and shown_
    // stays false until a move or the second press supplies an end.
    if (view == nullptr || firstPoint_.IsInvalid() || secondPoint_.IsInvalid())
        return;
    const vcPixel line[2] = {view->WorldToPixel(firstPoint_), view->WorldToPixel(secondPoint_)};
    view->SetPen(kLineColour, true);
    view->DrawPixelPolyline(line, 2, true);
    view->SetPen(kBlack, false);
    shown_ = true;
}

void vcMeasureTool::DrawInspection(vcDrawingView* view)
{
    if (view == nullptr || !span_)
        return;
    std::vector<gePoint2> points;
    span_->AppendPoints(points, view->PickDistance() / kHighlightFlattening, true);
    view->SetPen(kHighlightColour, false);
    view->DrawPolyline(points.data(), static_cast<int>(points.size()), true);
    // arcCentre_ is set only for arc spans, so other spans get the highlight without a cross.
    if (!arcCentre_.IsInvalid()) {
        const vcPixel c = view->WorldToPixel(arcCentre_);
        // The centre of a flat arc can lie far outside the view. Pixel 3999 still gets a cross,
        // 4000 or a negative one does not; the span's highlight is drawn either way.
        if (c.x >= 0 && c.x <= kMaxCrossPixel && c.y >= 0 && c.y <= kMaxCrossPixel) {
            view->SetPen(kLineColour, false);
            // For a centre at pixel (100, 50) the strokes run from (97, 50) to (104, 50) and from
            // (100, 47) to (100, 54).
            const vcPixel across[2] = {{c.x - kCrossBefore, c.y}, {c.x + kCrossAfter, c.y}};
            const vcPixel down[2] = {{c.x, c.y - kCrossBefore}, {c.x, c.y + kCrossAfter}};
            view->DrawPixelPolyline(across, 2, true);
            view->DrawPixelPolyline(down, 2, true);
        }
    }
    view->SetPen(kBlack, false);
    shown_ = true;
}

// The result is unset first, so a failed snap never leaves an old point in it; callers fall back
// to the raw cursor position on false.
bool vcMeasureTool::SnapToNode(vcDrawingView* view, const gePoint2& point, double tolerance, gePoint2& out) const
{
    out = gePoint2();
    vcDrawingDocument* document = GetDocument();
    if (document == nullptr || !snapToNodes_)
        return false;
    vCursorHitRequest request(view, point, tolerance, kSnapFilter);
    if (!document->GetLayerManager().HitTest(request) || !request.result)
        return false;
    out = request.result->HitPoint();
    return !out.IsInvalid();
}

void vcMeasureTool::SetInspectedContour(const vdContour* contour)
{
    if (contour == nullptr) {
        // Only the flag is cleared; area, length, span count and openness keep their previous
        // values, so check IsContourValid before reading them.
        contourValid_ = false;
        return;
    }
    contourValid_ = true;
    contourOpen_ = !contour->IsClosed();
    contourSpanCount_ = contour->GetSpanCount();
    contourArea_ = contour->Area();
    contourLength_ = contour->Length();
}

// The returned span still belongs to what was hit, so clone it to keep it. For a text character it
// comes back unplaced, although the recorded contour is placed; the caller has to apply
// characterTransform itself.
const vdSpan* vcMeasureTool::GetHitSpan(const vCursorHitInfo& hit, gePoint2& point)
{
    if (const auto* onContour = dynamic_cast<const vcCadContourHitInfo*>(&hit)) {
        if (onContour->Contour() == nullptr)
            return nullptr;
        point = hit.HitPoint();
        SetInspectedContour(onContour->Contour()->GetContour());
        return onContour->Span();
    }
    if (const auto* onText = dynamic_cast<const txtCursorHitInfo*>(&hit)) {
        point = hit.HitPoint();
        // The character's outline is kept in the font's own units; the user
        // measures it where the text shows it.
        std::unique_ptr<vdContour> placed = onText->contour != nullptr ? onText->contour->Clone() : nullptr;
        // A clone is transformed so that the hit's own outline stays unchanged. If the placement
        // fails, the contour counts as absent, yet the span is still returned.
        if (placed && !placed->Transform(onText->characterTransform))
            placed.reset();
        SetInspectedContour(placed.get());
        return onText->span;
    }
    return nullptr;
}

void vcMeasureTool::InspectAt(vcDrawingView* view, const gePoint2& world)
{
    vcDrawingDocument* document = GetDocument();
    if (document == nullptr || view == nullptr)
        return;
    EraseShown(view);
    ClearInspection();
    vCursorHitRequest request(view, world, view->PickDistance(), kInspectFilter);
    if (document->GetLayerManager().HitTest(request) && request.result) {
        gePoint2 point;
        const vdSpan* span = GetHitSpan(*request.result, point);
        std::unique_ptr<vdSpan> copy = span != nullptr ? span->Clone() : nullptr;
        if (copy) {
            // The placement comes before the centre is computed, so that radius and centre
            // describe the character as shown.
            if (const auto* onText = dynamic_cast<const txtCursorHitInfo*>(request.result.get()))
                copy->Transform(onText->characterTransform);
            if (copy->IsArcType()) {
                gePoint3 centre;
                static_cast<const vdArcSpan&>(*copy).RadiusAndCentre(centre);
                arcCentre_ = centre.XY();
            }
            span_ = std::move(copy);
            DrawInspection(view);
        }
    }
    // Also reached when nothing was hit, so the monitors learn that the previous inspection is
    // gone.
    NotifyMeasureMonitors(*this);
}

void vcMeasureTool::MeasureClick(vcDrawingView* view, const gePoint2& world)
{
    cursorPoint_ = world;
    gePoint2 node;
    const bool snapped = view != nullptr && SnapToNode(view, world, view->PickDistance(), node);
    // The second press replaces the preview line with the final one and returns to kWaitingFirst
    // with shown_ still true. Later moves then leave the line alone, since they redraw only in
    // kFirstPicked.
    if (measureState_ == kFirstPicked) {
        EraseShown(view);
        secondPoint_ = snapped ? node : world;
        DrawMeasureLine(view);
        measureState_ = kWaitingFirst;
    } else {
        // The finished line of the previous measurement may still be shown, and it can be erased
        // only while both of its ends are known.
        EraseShown(view);
        firstPoint_ = snapped ? node : world;
        secondPoint_ = gePoint2();
        measureState_ = kFirstPicked;
    }
    NotifyMeasureMonitors(*this);
}

void vcMeasureTool::OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    // Calls vcCadTool directly, passing over the select tool's own move handling.
    vcCadTool::OnMouseMove(view, flags, pixel, world);
    cursorPoint_ = world;
    if (view == nullptr)
        return;
    if (measureState_ == kInspecting) {
        view->SetCursor(kInspectMoveCursor);
        return;
    }
    // Snapping is tested even before the first point is picked, so the cursor shows whether a
    // press would land on a node. cursorPoint_ keeps the raw position; only secondPoint_ takes the
    // node.
    gePoint2 node;
    const bool snapped = SnapToNode(view, world, view->PickDistance(), node);
    view->SetCursor(snapped ? kMeasureSnapCursor : kMeasureCursor);
    if (measureState_ == kFirstPicked) {
        EraseShown(view);
        secondPoint_ = snapped ? node : world;
        DrawMeasureLine(view);
    }
    NotifyMeasureMonitors(*this);
}

void vcMeasureTool::OnLButtonDown(vcDrawingView* view, unsigned, const vcPixel&, const gePoint2& world)
{
    // The work is done on the press; the capture taken here is given back in OnLButtonUp, which
    // does nothing else.
    CaptureMouse(view);
    if (measureState_ == kInspecting)
        InspectAt(view, world);
    else
        MeasureClick(view, world);
}

void vcMeasureTool::OnLButtonUp(vcDrawingView* view, unsigned, const vcPixel&, const gePoint2&)
{
    ReleaseMouse(view);
}

// Left empty so that the select tool's double-click handling does not run while measuring or
// inspecting.
void vcMeasureTool::OnLButtonDblClk(vcDrawingView*, unsigned, const vcPixel&, const gePoint2&) {}

void vcMeasureTool::CloseForm()
{
    // Nothing is erased or reset here; that is done in Deactivate.
    if (vcDrawingDocument* document = GetDocument())
        document->CloseDrawingToolboxForm();
}

void vcMeasureTool::OnRButtonDown(vcDrawingView*, unsigned, const vcPixel&, const gePoint2&)
{
    CloseForm();
}

void vcMeasureTool::OnKeyDown(vcDrawingView*, unsigned key, unsigned, unsigned, const vcPixel&, const gePoint2&)
{
    // Other keys end here, because the select tool's key handling is not called.
    if (key == VK_ESCAPE)
        CloseForm();
}

void vcMeasureTool::SetCursorForHit(vcDrawingView* view, int code)
{
    if (view == nullptr)
        return;
    // Any code other than these two gives the inspect cursor, whatever the measuring state.
    if (code == kSelectedObjectCode)
        view->SetCursor(kInspectMoveCursor);
    else if (code == kHandleCode)
        view->SetCursor(kHandleCursor);
    else
        view->SetCursor(kInspectCursor);
}

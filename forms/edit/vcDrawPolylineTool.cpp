/*
 * Builds a path node by node and hands it to the active layer when finished. Mouse input is
 * snapped, first to the path's own start and then by the general snapping, and goes to AddPoint,
 * which starts, extends or closes the path. Finish moves the path to the layer and leaves the tool
 * empty for the next one. Since the preview is drawn in XOR, DrawPreview must run once with the
 * old path and rubber end, and again after either has changed.
 */
#include "forms/edit/vcDrawPolylineTool.h"

#include "cad/umVectorCreateState.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadPolyline.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingFormLink.h"
#include "cad/vcDrawingReach.h"
#include "cad/vcDrawingView.h"
#include "cad/vcSelectionList.h"
#include "cad/vcSnapManager.h"
#include "geometry/geDrawingReach.h"
#include "geometry/geMatrix3.h"
#include "geometry/vdContour.h"
#include "util/NumberFormat.h"
#include "util/LocaleNumberFormat.h"

#include <cmath>
#include <numbers>

using namespace dz::util;

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// The direction folded into [0, 90], as the snap manager's 0-90 switch
// shows angles.
double FoldTo0To90(double degrees)
{
    // Examples: 150 gives 30, -150 gives 30 and -40 gives 40.
    if (degrees > 90.0)
        return 180.0 - degrees;
    if (degrees < -90.0)
        return degrees + 180.0;
    return std::fabs(degrees);
}

} // namespace

IMPLEMENT_DYNAMIC(vcDrawPolylineTool, vcCadTool)

vcDrawPolylineTool::vcDrawPolylineTool(const QString& name, vcDrawingDocument* document, int cursorId,
                                       int closeCursorId, bool smoothing)
    : vcCadTool(name, document), cursor_(cursorId), closeCursor_(closeCursorId), smoothing_(smoothing)
{
    SetSnapping(true);
}

vcDrawPolylineTool::~vcDrawPolylineTool() = default;

// True from the first span on; a path with a single node does not count.
bool vcDrawPolylineTool::IsValid() const
{
    return polyline_ && !polyline_->IsEmpty() && !polyline_->IsPoint();
}

gePoint2 vcDrawPolylineTool::EndPoint() const
{
    return polyline_ && !polyline_->IsEmpty() ? polyline_->GetEndPoint() : gePoint2();
}

// A path needs a span before it can close, so a second click on a lone first node does not count
// as closing.
bool vcDrawPolylineTool::IsNearStart(const vcDrawingView* view, const gePoint2& point) const
{
    if (!IsValid() || view == nullptr || point.IsInvalid())
        return false;
    return (point - polyline_->GetStartPoint()).Length() < view->PickDistance();
}

bool vcDrawPolylineTool::Activate(vcDrawingView*)
{
    previewShown_ = false;
    polyline_.reset();
    rubberEnd_.SetInvalid();
    return true;
}

void vcDrawPolylineTool::Draw(vcDrawingView* view, bool beforeObjects)
{
    // The view is repainted: the tip's saved pixels are stale.
    HideCursorTip(nullptr);
    if (!beforeObjects)
        DrawPreview(view);
}

void vcDrawPolylineTool::DrawPreview(vcDrawingView* view)
{
    if (view == nullptr)
        return;
    // The first call after Activate or ResetRubberSegment leaves the segment out and sets the
    // flag. Two calls with the same path and rubber end cancel each other once the flag is set.
    if (previewShown_ && !rubberEnd_.IsInvalid() && polyline_ && !polyline_->IsEmpty()) {
        view->SetPen(kPreviewColour, false);
        const gePoint2 segment[2] = {EndPoint(), rubberEnd_};
        view->DrawPolyline(segment, 2, true);
    }
    previewShown_ = true;
    if (IsValid())
        polyline_->DrawTransformed(view, dz::geometry::IdentityMatrix2D(), kPreviewColour);
}

void vcDrawPolylineTool::ResetRubberSegment(vcDrawingView* view)
{
    if (view == nullptr)
        return;
    // Drawing the segment a second time erases it, while the path's own preview stays on the
    // screen. This must come before the end is made invalid, since the end is needed to find the
    // same pixels.
    if (!rubberEnd_.IsInvalid() && polyline_ && !polyline_->IsEmpty()) {
        view->SetPen(kPreviewColour, false);
        const gePoint2 segment[2] = {EndPoint(), rubberEnd_};
        view->DrawPolyline(segment, 2, true);
    }
    rubberEnd_.SetInvalid();
    previewShown_ = false;
}

void vcDrawPolylineTool::StartAt(const gePoint2& point)
{
    polyline_ = std::make_unique<vcCadPolyline>();
    // On the empty path this sets the first node and makes no span.
    polyline_->LineTo(point);
    rubberEnd_.SetInvalid();
}

void vcDrawPolylineTool::Discard()
{
    polyline_.reset();
    rubberEnd_.SetInvalid();
}

void vcDrawPolylineTool::UpdateSmoothing()
{
    // Joints exist from the second span on. The contour is changed directly, behind the polyline's
    // back, so its bounds have to be invalidated by hand.
    if (smoothing_ && IsValid() && polyline_->GetSpanCount() > 1) {
        polyline_->GetContour()->SmoothBezierJoints();
        polyline_->InvalidateBounds();
    }
}

// Nothing is changed when a point is ignored or beyond reach. The checks run from the point alone
// to the point against the path, and a point that closes the path also counts as added.
vcDrawPolylineTool::PointOutcome vcDrawPolylineTool::AddPoint(vcDrawingView* view, const gePoint2& point)
{
    if (point.IsInvalid() || !std::isfinite(point.x) || !std::isfinite(point.y))
        return PointOutcome::ignored;
    if (!WithinDrawingReach(point))
        return PointOutcome::beyondReach;
    if (!polyline_ || polyline_->IsEmpty()) {
        StartAt(point);
        return PointOutcome::added;
    }
    const double pick = view != nullptr ? view->PickDistance() : 0.0;
    // This also absorbs the release of a plain click, which offers the node the press has just
    // added.
    if ((point - EndPoint()).Length() < pick)
        return PointOutcome::ignored;
    // The path as it was, should the new span (or the smoothing it brings
    // to its neighbours) reach beyond what the project can store.
    std::unique_ptr<vcCadObject> before = polyline_->Clone();
    // The copy takes over the id, so a path that is put back keeps its identity.
    if (before)
        before->SetId(polyline_->GetId());
    // The closing span ends exactly on the first node rather than at the clicked point, so the
    // path has no gap. This is decided before the path changes.
    const bool closing = IsNearStart(view, point);
    const gePoint2 to = closing ? polyline_->GetStartPoint() : point;
    // Erases the preview while path and rubber end are still those that were drawn.
    DrawPreview(view);
    if (smoothing_) {
        polyline_->BezierTo(to);
        UpdateSmoothing();
    } else {
        polyline_->LineTo(to);
    }
    // Smoothing may have changed earlier spans too, so the whole path is put back instead of just
    // dropping the last span. The cast holds because the copy was cloned from a polyline.
    if (before && !dz::cad::IsWithinDrawingReach(*polyline_)) {
        polyline_.reset(static_cast<vcCadPolyline*>(before.release()));
        DrawPreview(view);
        return PointOutcome::beyondReach;
    }
    if (closing) {
        Finish(view, false);
        return PointOutcome::added;
    }
    // The rubber segment ends at the new node now: nothing of it to show.
    rubberEnd_.SetInvalid();
    DrawPreview(view);
    return PointOutcome::added;
}

void vcDrawPolylineTool::RemoveLastPoint(vcDrawingView* view)
{
    if (!polyline_ || polyline_->IsEmpty())
        return;
    // Erased first, as all three cases below change the path. A lone node leaves no path, one span
    // goes back to its first node, and a longer path loses its last span and is drawn again with
    // the rubber segment now running from the new last node.
    DrawPreview(view);
    if (polyline_->IsPoint()) {
        Discard();
        return;
    }
    if (polyline_->GetSpanCount() == 1) {
        const gePoint2 first = polyline_->GetStartPoint();
        StartAt(first);
        return;
    }
    polyline_->RemoveLastSpan();
    DrawPreview(view);
}

void vcDrawPolylineTool::ToSelectTool()
{
    if (vcDrawingDocument* document = GetDocument())
        document->SetSelectToolMode(0, 0);
}

// Returns true in every case, also when nothing was added.
bool vcDrawPolylineTool::Finish(vcDrawingView* view, bool closeForm)
{
    vcDrawingDocument* document = GetDocument();
    if (IsValid() && document != nullptr) {
        if (vcCadLayer* layer = document->GetLayerManager().GetActiveLayer()) {
            if (!layer->IsVisible()) {
                layer->SetVisible(true);
                layer->NotifyChanged();
            }
            // AddObject takes the ownership and leaves polyline_ null, so the plain pointer is
            // taken first for the undo state.
            vcCadPolyline* added = polyline_.get();
            layer->AddObject(std::move(polyline_));
            document->AddUndoState(std::make_unique<umVectorCreateState>(kUndoText, *added));
        }
    }
    // Drops what was not handed over: a single node, or a path when there is no active layer.
    Discard();
    if (view != nullptr)
        view->InvalidateView(true);
    if (closeForm && document != nullptr) {
        // The drawing forms' close handler: the form goes, the tool box
        // gets its groups back and the select tool comes.
        if (dynamic_cast<vcPolylineFormLink*>(document->HostedDrawingForm()) != nullptr)
            document->CloseDrawingToolboxForm();
        ToSelectTool();
    }
    return true;
}

bool vcDrawPolylineTool::SnapOwnHorizontal(vcDrawingView* view, const gePoint2& in, gePoint2& out)
{
    if (!polyline_ || polyline_->IsEmpty() || view == nullptr)
        return false;
    const gePoint2 first = polyline_->GetStartPoint();
    // Written as a negated "less than" so that a NaN coordinate is refused too. With the first
    // node at (10, 20) and a pick distance of 2, the point (50, 21) becomes (50, 20).
    if (!(std::fabs(in.y - first.y) < view->PickDistance()))
        return false;
    out = gePoint2(in.x, first.y);
    return true;
}

bool vcDrawPolylineTool::SnapOwnVertical(vcDrawingView* view, const gePoint2& in, gePoint2& out)
{
    if (!polyline_ || polyline_->IsEmpty() || view == nullptr)
        return false;
    const gePoint2 first = polyline_->GetStartPoint();
    if (!(std::fabs(in.x - first.x) < view->PickDistance()))
        return false;
    out = gePoint2(first.x, in.y);
    return true;
}

bool vcDrawPolylineTool::SnapWithStart(vcDrawingView* view, unsigned flags, const gePoint2& point, gePoint2& out,
                                       int* cursor, const gePoint2& previous)
{
    // The first node wins over the general snapping, unless the tool was given no closing cursor.
    if (IsNearStart(view, point) && closeCursor_ != 0) {
        out = polyline_->GetStartPoint();
        if (cursor != nullptr)
            *cursor = closeCursor_;
        return true;
    }
    return SnapPoint(view, flags, point, out, cursor, previous);
}

void vcDrawPolylineTool::OnLButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel,
                                       const gePoint2& world)
{
    // A press while the view already has the mouse captured adds no node.
    if (view == nullptr || view->HasMouseCapture())
        return;
    CaptureMouse(view);
    gePoint2 point = world;
    int cursor = cursor_;
    gePoint2 snapped;
    if (SnapWithStart(view, flags, world, snapped, &cursor, EndPoint()))
        point = snapped;
    else
        cursor = cursor_;
    view->SetCursor(cursor);
    if (AddPoint(view, point) == PointOutcome::beyondReach) {
        // Said once: the release adds nothing more.
        ReleaseMouse(view);
        dz::cad::SayBeyondDrawingReach();
        return;
    }
    lastPixel_ = pixel;
    // The release offers this point again. Moves in between replace it, so pressing, dragging and
    // releasing adds a node at each end.
    lastPoint_ = point;
    TellForm(point);
}

void vcDrawPolylineTool::OnLButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world)
{
    if (HasCapture()) {
        ReleaseMouse(view);
        // A press that closed the path has already finished it, and the release must not start a
        // new one.
        if (polyline_) {
            gePoint2 point = lastPoint_;
            if (point.IsInvalid()) {
                point = world;
                gePoint2 snapped;
                if (SnapWithStart(view, flags, world, snapped, nullptr, EndPoint()))
                    point = snapped;
            }
            if (AddPoint(view, point) == PointOutcome::beyondReach)
                dz::cad::SayBeyondDrawingReach();
            lastPixel_ = pixel;
            TellForm(point);
        }
    }
    lastPoint_.SetInvalid();
}

void vcDrawPolylineTool::TellForm(const gePoint2& point)
{
    // The form's buttons follow the path; without this they would wait
    // for the next mouse move.
    if (vcDrawingDocument* document = GetDocument())
        if (auto* form = dynamic_cast<vcPolylineFormLink*>(document->HostedDrawingForm()))
            form->SetCursorPosition(point);
}

void vcDrawPolylineTool::OnRButtonUp(vcDrawingView* view, unsigned, const vcPixel&, const gePoint2&)
{
    ReleaseMouse(view);
    // Finish comes before Discard, which would otherwise throw the path away.
    Finish(view, true);
    Discard();
    ToSelectTool();
}

void vcDrawPolylineTool::OnKeyDown(vcDrawingView* view, unsigned key, unsigned, unsigned, const vcPixel&,
                                   const gePoint2&)
{
    if (key == VK_ESCAPE) {
        ReleaseMouse(view);
        Finish(view, true);
    } else if (key == VK_SPACE) {
        if (IsValid()) {
            Finish(view, false);
        } else {
            ReleaseMouse(view);
            Discard();
            if (view != nullptr)
                view->InvalidateView(true);
            ToSelectTool();
        }
    }
}

void vcDrawPolylineTool::ShowSegmentTip(vcDrawingView* view, const vcPixel& pixel, const gePoint2& point)
{
    const vcSnapManager* snap = dz::cad::TheSnapManager();
    if (snap == nullptr || !snap->GetSettings().cursorText)
        return;
    // From (0, 0) to (-3, 3) the direction is 135 degrees, shown as 45 when folded. The side of
    // the tip follows the unfolded direction, as folding loses left and right; the tip then lies
    // beyond the cursor, away from the segment.
    const geVector2 d = point - EndPoint();
    const double length = d.Length();
    const double direction = std::atan2(d.y, d.x) * kDegreesPerRadian;
    const double shown = snap->GetSettings().angles0To90 ? FoldTo0To90(direction) : direction;
    const QString text = QStringLiteral("L:%1\nA:%2").arg(dz::util::FormatUserLength(length), dz::util::FormatUserFixed(shown, 1));
    const bool leftwards = direction > 90.0 || direction < -90.0;
    ShowTipText(view, text, leftwards ? pixel.x - kTipOffsetX : pixel.x + kTipOffsetX, pixel.y + kTipOffsetY,
                !leftwards);
}

void vcDrawPolylineTool::OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel,
                                     const gePoint2& world)
{
    // A repeated message for the same pixel, such as one right after a click, does no work and
    // brings no rubber segment back.
    if (pixel == lastPixel_)
        return;
    vcDrawingDocument* document = GetDocument();
    if (document == nullptr || view == nullptr)
        return;
    gePoint2 point = world;
    // A tool without a cursor skips the snapping as well and uses the raw point.
    if (cursor_ != 0) {
        int cursor = cursor_;
        gePoint2 snapped;
        if (SnapWithStart(view, flags, world, snapped, &cursor, EndPoint()))
            point = snapped;
        else
            cursor = cursor_;
        view->SetCursor(cursor);
    }
    ShowStatusPosition(point);
    // Hiding the tip puts its saved pixels back, so it goes before the XOR drawing alters what is
    // beneath it.
    HideCursorTip(view);
    if (polyline_ && !polyline_->IsEmpty()) {
        DrawPreview(view);
        // The end moves between the two draws: the first erases the old segment, the second shows
        // the new one.
        rubberEnd_ = point;
        DrawPreview(view);
        ShowSegmentTip(view, pixel, point);
    } else {
        ShowCursorTip(view, pixel, point);
    }
    lastPoint_ = point;
    TellForm(point);
}

// The select tool's handles: drawing them, hitting them, the transforms a
// drag on them makes, and committing a drag as one undo step.

#include "forms/edit/vcSelectTool.h"

#include "cad/umUndoBatch.h"
#include "cad/umVectorCreateState.h"
#include "cad/umVectorTransformState.h"
#include "cad/vCursorHitRequest.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcCadObject.h"
#include "cad/vcCursorIds.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingReach.h"
#include "cad/vcGuideLine.h"
#include "cad/vcObjectSnapshot.h"
#include "cad/vcSelectionList.h"
#include "forms/edit/DrawingReach.h"
#include "geometry/geFunctions.h"

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace dz::geometry;

namespace {

// Turns the radians of AngleCCWBetween into degrees (180 / pi), because the wrap at 360 and the
// rounding to kRotationStep both work in degrees.
constexpr double kDegreesPerRadian = 57.29577951308232;
// KeepAspect moves a coordinate that is exactly on the fixed point this far,
// so that the aspect has a direction to follow.
constexpr double kAspectNudge = 0.001;

// Expects a magnitude that is not negative. A sign of zero counts as positive, so WithSignOf(3, 0)
// is 3 and WithSignOf(3, -2) is -3.
double WithSignOf(double magnitude, double sign)
{
    return sign < 0.0 ? -magnitude : magnitude;
}

// The handle positions of a box at a scale, by hit code.
gePoint2 HandlePosition(int code, const geBox2& box, double scale)
{
    // The distance is in pixels, so dividing by the scale keeps the rotate handles equally far
    // from the box on screen at any zoom: at twice the scale the offset in drawing units is half
    // as large.
    const double out = vcSelectTool::kRotateHandlePixels / scale;
    const gePoint2 centre = box.Centre();
    switch (code) {
    case vcSelectTool::kHitCornerMinMin: return {box.minX, box.minY};
    case vcSelectTool::kHitCornerMaxMin: return {box.maxX, box.minY};
    case vcSelectTool::kHitCornerMaxMax: return {box.maxX, box.maxY};
    case vcSelectTool::kHitCornerMinMax: return {box.minX, box.maxY};
    case vcSelectTool::kHitEdgeLeft: return {box.minX, centre.y};
    case vcSelectTool::kHitEdgeRight: return {box.maxX, centre.y};
    case vcSelectTool::kHitEdgeTop: return {centre.x, box.maxY};
    case vcSelectTool::kHitEdgeBottom: return {centre.x, box.minY};
    case vcSelectTool::kHitRotateMinMin: return {box.minX - out, box.minY - out};
    case vcSelectTool::kHitRotateMaxMin: return {box.maxX + out, box.minY - out};
    case vcSelectTool::kHitRotateMaxMax: return {box.maxX + out, box.maxY + out};
    case vcSelectTool::kHitRotateMinMax: return {box.minX - out, box.maxY + out};
    case vcSelectTool::kHitMoveHandle: return centre;
    default: return {};
    }
}

// A range test, so the four rotate codes must stay consecutive in the enum, with MinMin first and
// MinMax last.
bool IsRotateCode(int code)
{
    return code >= vcSelectTool::kHitRotateMinMin && code <= vcSelectTool::kHitRotateMinMax;
}

// Covers the corners and the edges in one range. The corner codes must come before the edge codes:
// ComputeDragTransform tells a corner from an edge by comparing with kHitCornerMinMax.
bool IsScaleCode(int code)
{
    return code >= vcSelectTool::kHitCornerMinMin && code <= vcSelectTool::kHitEdgeBottom;
}

} // namespace

// ---- Handles -----------------------------------------------------------------------------

bool vcSelectTool::TransformAllowed(int kinds)
{
    // Answers whether every kind in the bit mask is allowed, not just one of them. Handles exist
    // only in transform mode with a selection that is not empty, so any other state answers false
    // before the cache is looked at.
    vcSelectionList* selection = GetSelection();
    if (mode_ != kTransformMode || !modeSwitching_ || selection == nullptr || selection->IsEmpty())
        return false;
    // CanTransform is asked again only after the selection's change count has moved. Drawing and
    // hit testing call this several times per pass, and the stamp lets them share one answer. A
    // change that leaves the count alone would keep the old mask in use.
    if (selection->GetChangeCount() != allowedStamp_) {
        allowedKinds_ = 0;
        for (int kind : {vcTransformMove, vcTransformRotate, vcTransformMirror, vcTransformUniformScale,
                         vcTransformStretch}) {
            if (selection->CanTransform(kind))
                allowedKinds_ |= kind;
        }
        allowedStamp_ = selection->GetChangeCount();
    }
    // An empty mask is refused explicitly, since (0 & allowed) == 0 would otherwise pass.
    return kinds != 0 && (kinds & allowedKinds_) == kinds;
}

// Draws just the handles whose transform is allowed, through the same HandlePosition and the same
// TransformAllowed checks as HitTestHandles. Keep the two in step, or a visible handle could not
// be grabbed or an invisible one could.
void vcSelectTool::DrawHandles(vcDrawingView* view)
{
    vcSelectionList* selection = GetSelection();
    if (view == nullptr || selection == nullptr || selection->IsEmpty())
        return;
    const geBox2& box = selection->GetBoundingBox();
    if (box.IsEmpty())
        return;
    const double scale = view->Scale();
    const auto square = [&](int code) {
        view->DrawMarker(HandlePosition(code, box, scale), kHandleHalf, kHandleColour, {});
    };
    if (TransformAllowed(vcTransformUniformScale)) {
        for (int code : {kHitCornerMinMin, kHitCornerMaxMin, kHitCornerMaxMax, kHitCornerMinMax})
            square(code);
    }
    if (TransformAllowed(vcTransformStretch)) {
        for (int code : {kHitEdgeLeft, kHitEdgeRight, kHitEdgeTop, kHitEdgeBottom})
            square(code);
    }
    if (TransformAllowed(vcTransformMove))
        square(kHitMoveHandle);
    if (TransformAllowed(vcTransformRotate)) {
        for (int code : {kHitRotateMinMin, kHitRotateMaxMin, kHitRotateMaxMax, kHitRotateMinMax})
            view->DrawMarker(HandlePosition(code, box, scale), kRotateHandleHalf, kRotateHandleColour,
                             {.fill = true, .fillColour = kHandleColour});
    }
}

// Returns the code of what lies under the point and, if hit is given, the place that was hit. For
// a handle that is the handle's exact position rather than the cursor's, so a drag can start from
// the handle itself. When nothing is hit, *hit is left untouched.
int vcSelectTool::HitTestHandles(vcDrawingView* view, const gePoint2& point, double tolerance, gePoint2* hit)
{
    vcDrawingDocument* document = GetDocument();
    vcSelectionList* selection = GetSelection();
    if (document == nullptr || view == nullptr || point.IsInvalid())
        return kHitNothing;
    // Selection mode has no handles: only guides can be grabbed there, and the place reported is
    // the cursor point itself.
    if (mode_ == kSelectionMode) {
        const vcGuideLine* guide = document->FindGuideAt(*view, point);
        if (guide == nullptr)
            return kHitNothing;
        if (hit != nullptr)
            *hit = point;
        return guide->GetKind() == vcGuideLine::kVertical ? kHitVerticalGuide : kHitHorizontalGuide;
    }
    if (selection == nullptr || selection->IsEmpty())
        return kHitNothing;
    const geBox2& box = selection->GetBoundingBox();
    if (box.IsEmpty())
        return kHitNothing;
    // Squared distances are compared, which saves a root per handle. The comparison is strict, so
    // a tolerance of zero hits no handle.
    const double toleranceSq = tolerance * tolerance;
    const double scale = view->Scale();
    // The first code in the list that is near enough wins, not the nearest one, so the order of
    // the codes matters when a small box on screen brings its handles within tolerance of each
    // other.
    const auto test = [&](std::initializer_list<int> codes) {
        for (int code : codes) {
            const gePoint2 position = HandlePosition(code, box, scale);
            if ((position - point).LengthSq() < toleranceSq) {
                if (hit != nullptr)
                    *hit = position;
                return code;
            }
        }
        return static_cast<int>(kHitNothing);
    };
    // The order sets the priority where handles overlap: corners, the move handle, edges, rotate
    // handles, and last the curves of the selection. Each later test runs only while nothing has
    // been found, so the costlier curve test is reached only when no handle fits.
    int code = kHitNothing;
    if (TransformAllowed(vcTransformUniformScale))
        code = test({kHitCornerMinMin, kHitCornerMaxMin, kHitCornerMaxMax, kHitCornerMinMax});
    if (code == kHitNothing && TransformAllowed(vcTransformMove))
        code = test({kHitMoveHandle});
    if (code == kHitNothing && TransformAllowed(vcTransformStretch))
        code = test({kHitEdgeBottom, kHitEdgeTop, kHitEdgeLeft, kHitEdgeRight});
    if (code == kHitNothing && TransformAllowed(vcTransformRotate))
        code = test({kHitRotateMinMin, kHitRotateMaxMax, kHitRotateMaxMin, kHitRotateMinMax});
    if (code == kHitNothing && TransformAllowed(vcTransformMove)) {
        vCursorHitRequest request(view, point, tolerance, kHitCurves);
        if (selection->HitTest(request) && request.result) {
            if (hit != nullptr)
                *hit = request.result->HitPoint();
            code = kHitSelectedObject;
        }
    }
    return code;
}

void vcSelectTool::SetCursorForHit(vcDrawingView* view, int code)
{
    if (view == nullptr)
        return;
    // Codes without a case of their own, kHitNothing among them, keep the arrow.
    int cursor = ArrowCursor();
    switch (code) {
    case kHitSelectedObject:
    case kHitMoveHandle: cursor = kCursorSizeAll; break;
    // Y grows upwards here, as the top edge is at maxY. The min-min corner is therefore at the
    // lower left and shares the NESW arrow with the max-max corner at the upper right.
    case kHitCornerMinMin:
    case kHitCornerMaxMax: cursor = kCursorSizeNESW; break;
    case kHitCornerMaxMin:
    case kHitCornerMinMax: cursor = kCursorSizeNWSE; break;
    case kHitEdgeLeft:
    case kHitEdgeRight:
    case kHitVerticalGuide: cursor = kCursorSizeWE; break;
    case kHitEdgeTop:
    case kHitEdgeBottom:
    case kHitHorizontalGuide: cursor = kCursorSizeNS; break;
    case kHitRotateMinMin:
    case kHitRotateMaxMin:
    case kHitRotateMaxMax:
    case kHitRotateMinMax: cursor = kCursorRotate; break;
    default: break;
    }
    view->SetCursor(cursor);
}

// Preview only: each object is given the matrix for drawing, and the selection's own Transform is
// not called until CommitTransform.
void vcSelectTool::DrawTransformedSelection(vcDrawingView* view, const geMatrix3& m)
{
    vcSelectionList* selection = GetSelection();
    if (view == nullptr || selection == nullptr)
        return;
    for (vcCadObject* object : *selection)
        object->DrawTransformed(view, m, kPreviewColour);
}

// ---- Drag transforms ---------------------------------------------------------------------

gePoint2 vcSelectTool::GetHandleAnchor(int code, const geBox2& box)
{
    const gePoint2 centre = box.Centre();
    switch (code) {
    case kHitCornerMinMin:
    case kHitRotateMinMin: return {box.maxX, box.maxY};
    case kHitCornerMaxMin:
    case kHitRotateMaxMin: return {box.minX, box.maxY};
    case kHitCornerMaxMax:
    case kHitRotateMaxMax: return {box.minX, box.minY};
    case kHitCornerMinMax:
    case kHitRotateMinMax: return {box.maxX, box.minY};
    case kHitEdgeLeft: return {box.maxX, centre.y};
    case kHitEdgeRight: return {box.minX, centre.y};
    case kHitEdgeTop: return {centre.x, box.minY};
    case kHitEdgeBottom: return {centre.x, box.maxY};
    default: return {};
    }
}

gePoint2 vcSelectTool::KeepAspect(const gePoint2& a, const gePoint2& c, const gePoint2& f)
{
    // Here a is the start of the drag, c the cursor and f the fixed point. The result lies on the
    // cursor's side of f but has the width to height ratio of a - f.
    const geVector2 d0 = a - f;
    geVector2 d = c - f;
    if (d.x == 0.0)
        d.x = kAspectNudge;
    if (d.y == 0.0)
        d.y = kAspectNudge;
    // A start level with the fixed point on either axis has no usable ratio, and dividing by d0.y
    // could be a division by zero, so the cursor is followed freely.
    if (d0.x == 0.0 || d0.y == 0.0)
        return f + d;
    // The shorter raw distance leads. With f = (0, 0) and a = (4, 2), r is 2: a cursor at (3, 5)
    // gives (3, 1.5), and one at (6, 5) gives (10, 5). The signs come from the cursor, so (-3, 5)
    // gives (-3, 1.5) and the selection mirrors across f.
    const double r = std::fabs(d0.x / d0.y);
    // The raw distances decide which one the other follows.
    if (std::fabs(d.x) < std::fabs(d.y))
        return f + geVector2(d.x, WithSignOf(std::fabs(d.x) / r, d.y));
    return f + geVector2(WithSignOf(std::fabs(d.y) * r, d.x), d.y);
}

geMatrix3 vcSelectTool::ComputeDragTransform(vcDrawingView* view, int code, const gePoint2& c, unsigned flags)
{
    // Builds the matrix from the start of the drag to the cursor, not from the last mouse
    // position, so calling it again does not add up errors. It also sets undoTextId_, which
    // CommitTransform uses later to name the undo step.
    const bool shift = (flags & MK_SHIFT) != 0;
    const bool alt = (flags & vcMK_ALT) != 0;
    const gePoint2& a = dragStart_;
    if (code == kHitSelectedObject || code == kHitMoveHandle) {
        gePoint2 p = c;
        geVector2 correction;
        // A snap takes precedence over Shift: once the move has snapped, forcing it to one axis
        // would pull it off the snapped point.
        const bool snapped = IsSnapping() && SnapMove(view, flags, c, a, dragBox_, correction);
        if (snapped)
            p += correction;
        geVector2 v = p - a;
        if (!snapped && shift) {
            // Horizontal or vertical, whichever is larger; a tie moves
            // vertically.
            if (std::fabs(v.x) <= std::fabs(v.y))
                v.x = 0.0;
            else
                v.y = 0.0;
        }
        undoTextId_ = kMoveText;
        return TranslationMatrix2D(v);
    }
    if (IsRotateCode(code)) {
        // Turns about the centre of the box, or with Alt about the corner opposite the grabbed
        // handle.
        const gePoint2 pivot = alt ? GetHandleAnchor(code, dragBox_) : dragBox_.Centre();
        // Counter-clockwise from a - pivot to c - pivot, in [0, 360).
        double angle = AngleCCWBetween(pivot - a, c - pivot) * kDegreesPerRadian;
        if (angle >= 360.0)
            angle -= 360.0;
        if (shift) {
            // Rounds to the nearest step, and an exact half goes down. If the step were 15, 52
            // degrees would leave a rest of 7 and become 45, while 53 would leave 8, more than
            // 7.5, and become 60.
            double n = std::trunc(angle / kRotationStep);
            if (angle - n * kRotationStep > kRotationStep / 2.0)
                n += 1.0;
            angle = n * kRotationStep;
        }
        undoTextId_ = kRotateText;
        return RotationMatrix2D(pivot, angle);
    }
    if (IsScaleCode(code)) {
        // Shift scales about the centre, so both sides move; otherwise the opposite corner or edge
        // stays fixed. Alt frees a corner from the aspect, which edges never keep.
        const gePoint2 f = shift ? dragBox_.Centre() : GetHandleAnchor(code, dragBox_);
        gePoint2 q = c;
        if (code <= kHitCornerMinMax && !alt)
            q = KeepAspect(a, c, f);
        // The factor is the new distance from the fixed point over the old one: with f.x = 0, a.x
        // = 4 and q.x = 10 it is 2.5, and a cursor beyond f makes it negative, which mirrors.
        // Where start and fixed point agree on an axis, the factor is 1, so an edge dragged from
        // its handle position changes one axis only and a flat box does not divide by zero.
        const double sx = a.x - f.x != 0.0 ? (q.x - f.x) / (a.x - f.x) : 1.0;
        const double sy = a.y - f.y != 0.0 ? (q.y - f.y) / (a.y - f.y) : 1.0;
        undoTextId_ = kSizeText;
        return ScalingMatrix2D(f, geVector2(sx, sy));
    }
    return IdentityMatrix2D();
}

bool vcSelectTool::SnapMove(vcDrawingView* view, unsigned flags, const gePoint2& c, const gePoint2& a,
                            const geBox2& box, geVector2& correction)
{
    // Tries the cursor point first, then the centre and corners of the box as they would lie after
    // the move; the first that snaps wins. The correction is written only on success. The cursor
    // shape is set here as well, back to the arrow when nothing snaps.
    int cursor = 0;
    gePoint2 snapped;
    bool found = false;
    if (SnapPoint(view, flags, c, snapped, &cursor, gePoint2())) {
        correction = snapped - c;
        found = true;
    } else if (!box.IsEmpty() && !a.IsInvalid()) {
        const geVector2 v = c - a;
        for (const gePoint2& reference : {box.Centre(), box.BLC(), box.TLC(), box.TRC(), box.BRC()}) {
            const gePoint2 moved = reference + v;
            if (SnapPoint(view, flags, moved, snapped, &cursor, gePoint2())) {
                // Measured from the moved reference point, so it can be added to the whole move: a
                // corner that would land at (9.8, 5) and snaps to (10, 5) shifts everything by
                // (0.2, 0).
                correction = snapped - moved;
                found = true;
                break;
            }
        }
    }
    if (view != nullptr)
        view->SetCursor(found ? cursor : ArrowCursor());
    return found;
}

// ---- Committing --------------------------------------------------------------------------

void vcSelectTool::FinishDrag(vcDrawingView* view, unsigned flags, const vcPixel& pixel)
{
    if (dragged_) {
        const bool ctrl = (flags & MK_CONTROL) != 0;
        // Ctrl makes a copy only if the mouse has gone more than kCopyDragPixels on at least one
        // axis. A shorter drag with Ctrl is still committed, but it transforms the originals.
        const bool small = std::abs(pixel.x - downPixel_.x) <= kCopyDragPixels &&
                           std::abs(pixel.y - downPixel_.y) <= kCopyDragPixels;
        CommitTransform(ctrl && !small);
    } else if (dragCode_ == kHitSelectedObject && mode_ == kTransformMode) {
        // A click on a selected object: back to selection mode.
        ResetDrag();
    }
    // Comes after the commit, which still needs the drag's matrix and undo text.
    ClearDragState();
    view->InvalidateView(true);
    GetDocument()->UpdateSelectionStatus();
}

void vcSelectTool::CommitTransform(bool copy)
{
    vcDrawingDocument* document = GetDocument();
    vcSelectionList& selection = document->GetSelection();
    // A matrix without an inverse (an edge dropped on its anchor) would
    // flatten the selection beyond undoing: nothing is committed.
    if (selection.IsEmpty() || !dragMatrix_.Inverse())
        return;
    // Dragged or scaled far out of a large sheet: nothing the project could
    // not save.
    if (!dz::forms::StaysWithinDrawingReach(selection, dragMatrix_)) {
        dz::cad::SayBeyondDrawingReach();
        return;
    }
    const auto push = [document](std::unique_ptr<umUndoRedoState> state) {
        return document->AddUndoState(std::move(state));
    };
    if (!copy) {
        // The state is created and pushed before Transform runs, so it is built from the selection
        // as it was before the drag. If none can be made, the objects stay as they are.
        auto state = umVectorTransformState::Create(undoTextId_, selection, dragMatrix_);
        if (!state)
            return;
        push(std::move(state));
        selection.Transform(dragMatrix_);
        return;
    }
    // A transformed copy, made through the objects' stored form: new ids,
    // each on its object's layer; the clipboard is left alone.
    std::unique_ptr<vcCadObjectList> copies = dz::cad::CopyObjectsWithNewIds(&selection);
    if (!copies || copies->IsEmpty())
        return;
    // Keeps its own list of the copies, so selecting them below does not depend on what AddObjects
    // leaves in the list it is given.
    const std::vector<vcCadObject*> made(copies->begin(), copies->end());
    // Lives to the end of the function, so the creation and the transform pushed below are
    // gathered under the drag's own text and undone together.
    umUndoBatch batch(push, undoTextId_);
    // Must follow CopyObjectsWithNewIds, which reads the selection. From here on the selection
    // holds the copies, and the originals stay where they were.
    selection.Clear();
    if (!document->GetLayerManager().AddObjects(copies.get(), true))
        return;
    for (vcCadObject* object : made)
        selection.Add(object, {.grouping = true});
    selection.GroupSelectionFinished();
    // Pushed before the transform state: the copies are first recorded where the originals lie,
    // then transformed, so undoing in reverse order moves them back before it removes them.
    push(std::make_unique<umVectorCreateState>(kCopyCreateText, selection));
    if (auto state = umVectorTransformState::Create(undoTextId_, selection, dragMatrix_)) {
        push(std::move(state));
        selection.Transform(dragMatrix_);
    }
}

void vcSelectTool::Nudge(vcDrawingView* view, unsigned key, unsigned flags)
{
    vcDrawingDocument* document = GetDocument();
    vcSelectionList& selection = document->GetSelection();
    const geVector2 v =
        GetNudgeVector(key, *view, {.larger = (flags & MK_SHIFT) != 0, .smaller = (flags & MK_CONTROL) != 0});
    // A copy of the box before the move. The box after the move is merged in below, so the repaint
    // covers both the place left and the place reached.
    geBox2 area = selection.GetBoundingBox();
    // In transform mode the handles move too.
    if (mode_ == kTransformMode)
        area.Expand(2.0 * kRotateHandlePixels / view->Scale());
    auto state = umVectorTransformState::Create(kNudgeText, selection, TranslationMatrix2D(v));
    if (!state)
        return;
    // Checked before anything is pushed or moved: a nudge out of reach drops the state just
    // created and leaves the document unchanged.
    if (!dz::forms::StaysWithinDrawingReach(selection, TranslationMatrix2D(v))) {
        dz::cad::SayBeyondDrawingReach();
        return;
    }
    document->AddUndoState(std::move(state));
    selection.Transform(TranslationMatrix2D(v));
    area.Merge(selection.GetBoundingBox());
    view->InvalidateBox(area, 1);
}

/*
 * Rounds the corner between two straight spans of a contour. FindCorner hit-tests nodes and gives
 * the two spans in contour order, ComputeFillet derives the shortened lines and the arc from them,
 * and RoundCorner joins both steps, records the undo state and swaps the spans in the contour. A
 * mouse move runs the same search and calculation without output to choose the cursor. A Corner
 * holds plain pointers into the contour, so it must not be used once the spans have been replaced.
 */
#include "forms/edit/vcFilletTool.h"

#include "cad/umVectorModifyState.h"
#include "cad/vCursorHitRequest.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadContourHitInfo.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "cad/vcDrawingDocument.h"
#include "cad/vcDrawingFormLink.h"
#include "cad/vcDrawingView.h"
#include "forms/edit/ShapeBuilders.h"
#include "geometry/geFunctions.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdLineSpan.h"

#include <cmath>

IMPLEMENT_DYNAMIC(vcFilletTool, vcCadTool)

namespace {

constexpr double kPi = 3.141592653589793;
// A node hit at or beyond this parameter is the end node of the last span.
constexpr double kEndNodeParameter = 0.5;

bool IsPlainLine(const vdSpan* span)
{
    return span != nullptr && span->Type() == static_cast<int>(vdSpanType::NormalLine);
}

// The span after (or before) the one at the position, wrapping on a closed
// contour; null at an open contour's end.
const vdSpan* Neighbour(const vdContour& contour, const vdSpan* span, bool next)
{
    // The span is found by its address, so it has to be one of this contour's own; a copy gives
    // null. In a closed contour of spans A, B, C the one after C is A and the one before A is C.
    const auto& spans = contour.Spans();
    for (auto it = spans.begin(); it != spans.end(); ++it) {
        if (it->get() != span)
            continue;
        if (next) {
            auto after = std::next(it);
            if (after != spans.end())
                return after->get();
            return contour.IsClosed() ? spans.front().get() : nullptr;
        }
        if (it != spans.begin())
            return std::prev(it)->get();
        return contour.IsClosed() ? spans.back().get() : nullptr;
    }
    return nullptr;
}

double Length2D(const vdSpan& line)
{
    // Height is left out: the fillet is worked out in the plane.
    return std::hypot(line.End().x - line.Start().x, line.End().y - line.Start().y);
}

} // namespace

vcFilletTool::vcFilletTool(vcDrawingDocument* document) : vcCadTool(QString::fromLatin1(kName), document)
{
    // Corners are found on nodes, never on snapped points.
    SetSnapping(true);
}

bool vcFilletTool::FormRadius(double& radius) const
{
    vcDrawingDocument* document = GetDocument();
    const auto* form = document != nullptr ? dynamic_cast<vcFilletFormLink*>(document->HostedDrawingForm()) : nullptr;
    if (form == nullptr)
        return false;
    radius = form->GetFilletRadius();
    return true;
}

bool vcFilletTool::FindCorner(vcDrawingView* view, const gePoint2& point, Corner& corner) const
{
    // Cleared first and filled just before returning true, so a failed search leaves all three
    // pointers null.
    corner = Corner();
    vcDrawingDocument* document = GetDocument();
    if (document == nullptr || view == nullptr)
        return false;
    vcCadLayerManager& layers = document->GetLayerManager();
    const double tolerance = view->PickDistance();
    // Layers and objects are tried in list order and the first fitting corner wins, even when
    // another one within the pick distance lies nearer.
    for (const auto& layer : layers.GetLayers()) {
        if (!layer->IsVisible() || !layer->GetSnap())
            continue;
        for (vcCadObject* object : layer->Objects()) {
            const std::int32_t flags = object->GetFlags();
            if ((flags & vcFlagVisible) == 0 || (flags & vcFlagSnappable) == 0)
                continue;
            vCursorHitRequest request(view, point, tolerance, kHitPoints);
            if (!object->HitTest(request) || !request.result)
                continue;
            const auto* hit = dynamic_cast<const vcCadContourHitInfo*>(request.result.get());
            auto* contourObject = hit != nullptr ? hit->Contour() : nullptr;
            // The hit contour must be the very object the layer manager returns for its id;
            // otherwise the search goes on with the next object.
            if (contourObject == nullptr || hit->Span() == nullptr ||
                layers.FindObjectById(contourObject->GetId()) != contourObject)
                continue;
            const vdContour* contour = contourObject->GetContour();
            if (contour == nullptr || contour->GetSpanCount() < 2 || !IsPlainLine(hit->Span()))
                continue;
            const vdSpan* span = hit->Span();
            // A hit is a span and a parameter on it. From 0.5 up the node is the span's end and
            // the partner is the span after it; below that it is the start and the partner is the
            // span before.
            const bool atEnd = hit->Value() >= kEndNodeParameter;
            // The two free ends of an open contour have no second line to meet.
            if (contour->IsOpen() && span == (atEnd ? contour->GetLastSpan() : contour->GetFirstSpan()))
                continue;
            const vdSpan* other = Neighbour(*contour, span, atEnd);
            if (other == nullptr)
                return false;
            // Whichever span was hit, first ends at the corner and second starts there.
            // ComputeFillet takes its directions from this order and ReplaceSpanRange gets its
            // range from it.
            const vdSpan* first = atEnd ? span : other;
            const vdSpan* second = atEnd ? other : span;
            if (IsPlainLine(first) && IsPlainLine(second)) {
                corner = {contourObject, first, second};
                return true;
            }
        }
    }
    return false;
}

bool vcFilletTool::ComputeFillet(double radius, const vdSpan& first, const vdSpan& second, Fillet* out)
{
    if (out != nullptr)
        *out = Fillet();
    // Written as a negated comparison so that a NaN radius is refused as well; the second test
    // catches infinity.
    if (!(radius > 0.0) || !std::isfinite(radius))
        return false;
    const geVector2 in = first.EndVector(true);
    const geVector2 on = second.StartVector(true);
    const double c = dz::geometry::AngleCCWBetween(in, on);
    if (!(c > 0.0))
        return false;
    // The opening angle between the ray back along the first line and the
    // ray along the second; both quarter turns open by a right angle.
    const double opening = c > kPi ? 2.0 * kPi - c : c;
    const double half = opening / 2.0;
    // With an opening of 60 degrees and a radius of 5, half is 30 degrees: the arc's centre lies
    // 10 from the corner and the tangent points about 8.66 from it.
    const double centreDistance = radius / std::sin(half);
    const double tangent = radius / std::tan(half);
    if (!(tangent >= kMinTangent))
        return false;
    const double tolerance = dz::forms::DefaultShapeTolerance();
    // The tolerance lets a fillet use up a whole line: at 0.01, a line of length 5 still takes a
    // tangent of 5.005.
    if (Length2D(first) - tangent < -tolerance || Length2D(second) - tangent < -tolerance)
        return false;
    // A test-only call ends here, before any span is allocated.
    if (out == nullptr)
        return true;

    const gePoint2 corner = first.End().XY();
    const geVector2 back(-in.x, -in.y);
    // The sum of two unit vectors points midway between them, into the corner. It is zero when
    // they are opposite, and then there is no direction to normalise.
    geVector2 bisector(back.x + on.x, back.y + on.y);
    const double length = std::hypot(bisector.x, bisector.y);
    if (!(length > 0.0))
        return false;
    bisector = geVector2(bisector.x / length, bisector.y / length);
    const double z = first.Start().z;
    gePoint3 p1(corner.x - in.x * tangent, corner.y - in.y * tangent, z);
    gePoint3 p2(corner.x + on.x * tangent, corner.y + on.y * tangent, z);
    // The arc's point nearest the corner. For a right angle and radius 5 the centre is about 7.07
    // away, so this point is about 2.07 from the corner.
    const gePoint2 middle(corner.x + bisector.x * (centreDistance - radius),
                          corner.y + bisector.y * (centreDistance - radius));
    Fillet made;
    // Taking the line's exact end, height included, lets the arc join the neighbouring span
    // without a tiny gap or a leftover line. The far side below does the same.
    if (p1.XY().IsCoincident(first.Start().XY(), tolerance))
        p1 = first.Start();
    else
        made.firstLine = std::make_unique<vdLineSpan>(first.Start(), p1);
    if (p2.XY().IsCoincident(second.End().XY(), tolerance))
        p2 = second.End();
    else
        made.secondLine = std::make_unique<vdLineSpan>(p2, second.End());
    made.arc = std::make_unique<vdArcSpan>(p1, p2, middle);
    *out = std::move(made);
    return true;
}

bool vcFilletTool::RoundCorner(vcDrawingView* view, const gePoint2& point, double radius)
{
    vcDrawingDocument* document = GetDocument();
    Corner corner;
    Fillet fillet;
    if (document == nullptr || !FindCorner(view, point, corner) ||
        !ComputeFillet(radius, *corner.first, *corner.second, &fillet))
        return false;
    auto replacement = std::make_unique<vdContour>();
    replacement->SetId(-1);
    replacement->SetTolerance(corner.object->GetContour()->Tolerance());
    // The pieces go in along the contour's direction, passing over a line the arc has used up. A
    // failed append returns before the undo state exists and leaves the contour untouched.
    for (std::unique_ptr<vdSpan>* span : {&fillet.firstLine, &fillet.arc, &fillet.secondLine}) {
        if (*span && !replacement->AppendSpan(std::move(*span)))
            return false;
    }
    // The before-image is taken before the contour changes.
    auto state = std::make_unique<umVectorModifyState>(kFilletText, *corner.object);
    // Read before the replacement, so that the area of the corner about to vanish is repainted.
    const geBox2 box = corner.object->GetBoundingBox();
    document->AddUndoState(std::move(state));
    const bool replaced = corner.object->ReplaceSpanRange(corner.first, corner.second, std::move(replacement));
    if (view != nullptr)
        view->InvalidateBox(box, kRepaintPixels);
    return replaced;
}

void vcFilletTool::OnLButtonDown(vcDrawingView* view, unsigned, const vcPixel&, const gePoint2& world)
{
    vcDrawingDocument* document = GetDocument();
    auto* form = document != nullptr ? dynamic_cast<vcFilletFormLink*>(document->HostedDrawingForm()) : nullptr;
    Corner corner;
    // A click on a corner with a radius the form cannot take names it.
    if (form == nullptr || !FindCorner(view, world, corner) || !form->AcceptsRadius())
        return;
    // RoundCorner searches for the corner again from the point; the one found above just decides
    // whether the form is asked about its radius.
    RoundCorner(view, world, form->GetFilletRadius());
}

void vcFilletTool::OnMouseMove(vcDrawingView* view, unsigned, const vcPixel&, const gePoint2& world)
{
    if (view == nullptr || GetDocument() == nullptr)
        return;
    double radius = 0.0;
    Corner corner;
    // The order matters: the corner's spans are dereferenced after FindCorner has succeeded and
    // not otherwise.
    const bool can = FormRadius(radius) && FindCorner(view, world, corner) &&
                     ComputeFillet(radius, *corner.first, *corner.second, nullptr);
    view->SetCursor(can ? kCanFilletCursor : kNormalCursor);
}

void vcFilletTool::OnRButtonUp(vcDrawingView*, unsigned, const vcPixel&, const gePoint2&)
{
    vcDrawingDocument* document = GetDocument();
    if (document == nullptr)
        return;
    document->CloseDrawingToolboxForm();
    document->SetSelectToolMode(0, 0);
}

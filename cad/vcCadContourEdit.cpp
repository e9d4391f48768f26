// Node editing, splitting, joining and closing of contour objects.

#include "cad/vcCadContour.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadLayerManager.h"
#include "geometry/vdContour.h"

namespace {

// These are the gapKind values JoinWith and CreateClosedCopy take. Any other value makes them
// return null, but only when there is a gap to bridge.
enum GapKind : int { kGapLine = 0, kGapCurve = 1, kGapMidpoint = 2 };
// The smooth gap curve's control points lie this share of the gap along the
// end tangents.
constexpr double kGapCurveShare = 0.3333;

gePoint3 MidPoint3(const gePoint3& a, const gePoint3& b)
{
    return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0};
}

// Bridges the gap from the end of `from` (at p) to the start of `toSpan` (at
// q). False for an unknown gap kind.
bool BridgeGap(vdContour& from, vdSpan& toSpan, int gapKind)
{
    // Both ends are copied before anything changes. CreateClosedCopy passes a span of `from`
    // itself as toSpan, so the steps below may alter the very points being read.
    const gePoint3 p = from.EndPoint3D();
    const gePoint3 q = toSpan.Start();
    switch (gapKind) {
    case kGapLine:
        return from.AddLine(p, q, 1);
    case kGapCurve: {
        // The gap is measured in XY only. A gap of 30 gives 9.999, so one control point lies about
        // 10 beyond the end of `from` and the other about 10 before the start of toSpan.
        const double d = kGapCurveShare * (q.XY() - p.XY()).Length();
        const gePoint2 c1 = p.XY() + from.GetLastSpan()->EndVector(true) * d;
        const gePoint2 c2 = q.XY() - toSpan.StartVector(true) * d;
        return from.AddBezier(p, q, c1, c2);
    }
    case kGapMidpoint: {
        const gePoint3 m = MidPoint3(p, q);
        // No span is added; the two existing ends meet at m. Only the box of `from` is cleared
        // afterwards, so a caller whose toSpan belongs to another contour must clear that one
        // itself.
        from.GetLastSpan()->SetEndPoint3D(m);
        toSpan.SetStartPoint3D(m);
        from.InvalidateBoundingBox();
        return true;
    }
    default:
        return false;
    }
}

} // namespace

bool vcCadContour::ContainsSpan(const vdSpan* span) const
{
    return contour_ && span && contour_->IndexOf(span) >= 0;
}

bool vcCadContour::ConvertSpanToBezier(const vdSpan* span)
{
    if (!ContainsSpan(span))
        return false;
    // Cleared before the outcome is known; if the conversion fails, the cost is one needless
    // recompute.
    InvalidateBounds();
    return contour_->ConvertSpanToBezier(span) != nullptr;
}

bool vcCadContour::ConvertSpanToLine(const vdSpan* span)
{
    if (!ContainsSpan(span))
        return false;
    InvalidateBounds();
    return contour_->ConvertSpanToLine(span);
}

bool vcCadContour::ConvertSpanToArc(const vdSpan* span)
{
    if (!ContainsSpan(span))
        return false;
    InvalidateBounds();
    return contour_->ConvertSpanToArc(span);
}

bool vcCadContour::ReplaceSpanRange(const vdSpan* first, const vdSpan* last, std::unique_ptr<vdContour> replacement)
{
    if (!contour_ || contour_->IsEmpty() || !first || !last || !replacement)
        return false;
    const bool replaced = contour_->ReplaceRun(first, last, std::move(replacement));
    InvalidateBounds();
    // The bounds are refilled at once instead of being left cleared, also when the contour refused
    // the replacement.
    RecomputeBounds();
    return replaced;
}

vcCadContour* vcCadContour::SplitAtSpan(const vdSpan* span, bool removeSpan, vcCadLayerManager* layers)
{
    if (!contour_ || contour_->IsEmpty() || !ContainsSpan(span))
        return nullptr;
    // After this turn the span is the first one, so the splitting branch below is skipped and a
    // closed contour yields no second object.
    if (contour_->IsClosed())
        contour_->SetStartSpan(span);
    if (span != contour_->GetFirstSpan()) {
        vcCadLayer* layer = nullptr;
        if (layers) {
            layer = layers->GetLayerWithId(GetLayerId());
            if (!layer)
                layer = layers->GetActiveLayer();
        }
        // The layer is settled before the contour is touched. Without one the split-off spans
        // would have no owner, so the contour is left whole.
        if (!layer)
            return nullptr;
        std::unique_ptr<vdContour> piece = contour_->SplitOff(span, removeSpan);
        InvalidateBounds();
        if (!piece)
            return nullptr;
        auto object = std::make_unique<vcCadContour>(std::move(piece));
        object->CopyAttributes(this);
        // Taken before the move, which leaves the unique_ptr empty.
        vcCadContour* added = object.get();
        if (!layer->AddObject(std::move(object)))
            return nullptr;
        return added;
    }
    if (removeSpan) {
        contour_->DeleteFirstSpan();
        InvalidateBounds();
    }
    // Null does not mean that nothing changed: the contour may have a new start or have lost its
    // first span.
    return nullptr;
}

std::unique_ptr<vcCadContour> vcCadContour::JoinWith(const vcCadContour* other, const JoinDirections& directions,
                                                     int gapKind) const
{
    // IsEmpty covers a missing contour, so it has to be tested before contour_ is dereferenced,
    // for both objects.
    if (IsEmpty() || contour_->IsClosed() || !other || other->IsEmpty() || other->contour_->IsClosed())
        return nullptr;
    std::unique_ptr<vdContour> a = contour_->Clone();
    std::unique_ptr<vdContour> b = other->contour_->Clone();
    if (!a || !b)
        return nullptr;
    if (directions.reverseThis)
        a->Reverse();
    if (directions.reverseOther)
        b->Reverse();
    // Read after the reversals, since these decide which ends face each other.
    const gePoint2 p = a->EndPoint2D();
    const gePoint2 q = b->StartPoint2D();
    if (!p.IsCoincident(q, a->Tolerance()) && !BridgeGap(*a, *b->GetFirstSpan(), gapKind))
        return nullptr;
    // Closing the gap at the midpoint moves the start of b, and BridgeGap cleared only the box of
    // a.
    b->InvalidateBoundingBox();
    a->AppendContour(std::move(b));
    // The result gets neither the attributes nor the tabs of the two sources.
    return std::make_unique<vcCadContour>(std::move(a));
}

std::unique_ptr<vcCadContour> vcCadContour::CreateClosedCopy(int gapKind) const
{
    if (IsEmpty() || contour_->IsClosed() || contour_->GetSpanCount() < 2)
        return nullptr;
    std::unique_ptr<vdContour> a = contour_->Clone();
    if (!a)
        return nullptr;
    const gePoint2 p = a->EndPoint2D();
    const gePoint2 q = a->StartPoint2D();
    // The contour is bridged to itself, from its last span to its first. Ends already within
    // tolerance skip this, so gapKind is then not looked at.
    if (!p.IsCoincident(q, a->Tolerance()) && !BridgeGap(*a, *a->GetFirstSpan(), gapKind))
        return nullptr;
    a->CloseByMidpoint(0.0);
    a->InvalidateBoundingBox();
    return std::make_unique<vcCadContour>(std::move(a));
}

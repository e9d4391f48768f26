/*
 * Draws, stores, copies, hit-tests and edits a drawing object built round one owned contour and a
 * list of tabs placed on it. Draw, DrawTransformed and the crossing-box test turn the curves into
 * points with Flatten, which refills the canvas's scratch array, so points from an earlier use are
 * gone after the next. Functions that change the geometry end with InvalidateBounds, and
 * RecomputeBounds takes the new box from the contour. A handle edit starts with CreateHandleList,
 * is previewed by DrawHandleEdit on the list's working copy and is committed by ApplyHandleEdit.
 */
#include "cad/vcCadContour.h"

#include "cad/vCursorHitRequest.h"
#include "cad/vcCadContourHitInfo.h"
#include "cad/vcCanvas.h"
#include "cad/vcContourHandleList.h"
#include "geometry/vdContour.h"
#include "platform/CArchive.h"

// Drawings are mostly contours: reading one generates no identity only to
// overwrite it.
IMPLEMENT_SERIAL_FOR_RECORDS(vcCadContour, vcCadObject, 1)

bool vcCadContour::s_showTabs = false;
bool vcCadContour::s_showStartPoints = false;

namespace {

constexpr std::int32_t kContourVersion = 2;
constexpr std::int32_t kFirstVersionWithTabs = 2;
constexpr std::int64_t kMinObjectBytes = 2;
// Drawing flattens to a quarter of a pick distance (a pixel with the usual
// four pick pixels); previews and box tests to a tenth, finer since they
// are drawn transformed or compared with a box edge.
constexpr double kDrawToleranceShare = 0.25;
constexpr double kPreviewToleranceShare = 0.1;
constexpr int kStartMarkerHalfSize = 3;
constexpr utColourRef kStartMarkerFill = MakeColourRef(0, 220, 0);

} // namespace

vcCadContour::vcCadContour() = default;

vcCadContour::vcCadContour(ArchiveRecordTag tag) : vcCadObject(tag) {}

vcCadContour::vcCadContour(std::unique_ptr<vdContour> contour) : contour_(std::move(contour)) {}

vcCadContour::~vcCadContour() = default;

double vcCadContour::DrawTolerance(const vcCanvas& canvas)
{
    return canvas.PickDistance() * kDrawToleranceShare;
}

// With a pick distance of 4 this gives 0.4, where DrawTolerance gives 1.0.
double vcCadContour::PreviewTolerance(const vcCanvas& canvas)
{
    return canvas.PickDistance() * kPreviewToleranceShare;
}

void vcCadContour::Serialize(CArchive& ar)
{
    // The base class record comes first in both directions, so it has already been read when the
    // version below is checked.
    vcCadObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kContourVersion;
        ar.WriteObject(contour_.get());
        ar << static_cast<std::int32_t>(tabs_.size());
        for (const auto& tab : tabs_)
            ar.WriteObject(tab.get());
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    if (version < 1 || version > kContourVersion)
        throw StringException("vcCadContour::Serialize - wrong version");
    // Contour and tabs are read into locals and moved into the members only at the end. An
    // exception part-way therefore leaves the old contour and tabs in place.
    std::unique_ptr<vdContour> contour = ar.ReadOwned<vdContour>();
    TabList tabs;
    // A version 1 record ends after the contour. Reading a count there would take bytes that
    // belong to whatever follows in the archive.
    if (version >= kFirstVersionWithTabs) {
        std::int32_t count = 0;
        ar >> count;
        ar.CheckCount(count, kMinObjectBytes);
        for (std::int32_t i = 0; i < count; ++i) {
            // Drawing, cloning and searching dereference the entries without a test, so a null
            // must not enter the list.
            if (auto tab = ar.ReadOwned<vcToolpathTab>())
                tabs.push_back(std::move(tab));
        }
    }
    contour_ = std::move(contour);
    tabs_ = std::move(tabs);
    InvalidateBounds();
}

// Boxes are kept on two levels. RecomputeBounds copies the contour's box, so clearing only the
// object's own bounds would bring the outdated box back.
void vcCadContour::InvalidateBounds()
{
    vcCadObject::InvalidateBounds();
    if (contour_)
        contour_->InvalidateBoundingBox();
}

// Copies the contour and attributes but leaves the tabs out. Without a contour it still returns an
// object, one with a null contour; null comes back only when an existing contour could not be
// cloned.
std::unique_ptr<vcCadContour> vcCadContour::CloneContourOnly() const
{
    std::unique_ptr<vdContour> copy = contour_ ? contour_->Clone() : nullptr;
    if (contour_ && !copy)
        return nullptr;
    auto clone = std::make_unique<vcCadContour>(std::move(copy));
    clone->CopyAttributes(this);
    return clone;
}

// Stricter than CloneContourOnly: an object without a contour gives null here.
std::unique_ptr<vcCadObject> vcCadContour::Clone() const
{
    if (!contour_)
        return nullptr;
    std::unique_ptr<vcCadContour> clone = CloneContourOnly();
    if (!clone)
        return nullptr;
    // Each tab is copied into a new object, so the two lists share nothing. The positions stay
    // meaningful because a tab names a span index and parameter, and the clone's contour has the
    // same spans.
    for (const auto& tab : tabs_)
        clone->tabs_.push_back(std::make_unique<vcToolpathTab>(*tab));
    return clone;
}

// The tabs need no change of their own: they are positions along the spans, not coordinates, and
// so move with the contour.
void vcCadContour::Transform(const geMatrix3& m)
{
    if (!contour_)
        return;
    contour_->Transform(m);
    IncrementModificationCount();
    InvalidateBounds();
}

void vcCadContour::DrawTransformed(vcCanvas* canvas, const geMatrix3& m, utColourRef colour)
{
    if (!contour_ || !canvas)
        return;
    canvas->SetPen(colour, false);
    std::vector<gePoint2>& points = canvas->ScratchPoints();
    const int count = Flatten(points, PreviewTolerance(*canvas));
    // Only the scratch points are mapped; the contour keeps its coordinates, so a preview can be
    // repeated with another matrix.
    for (int i = 0; i < count; ++i)
        points[i] = m * points[i];
    if (count > 0)
        canvas->DrawPointArray(points, count, true);
    if (s_showTabs && IsSelected()) {
        for (const auto& tab : tabs_)
            tab->Draw(contour_.get(), canvas, vcToolpathTab::Marking::xorOutline);
    }
}

void vcCadContour::Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject* owner)
{
    if (!contour_ || !canvas)
        return;
    if (!owner)
        SelectDrawPen(canvas, layer);
    // A member of a group draws with the group's pen; its decorations change
    // the pen, so it is put back afterwards.
    const utColourRef ownerColour = canvas->PenColour();
    const bool ownerDotted = canvas->PenDotted();
    std::vector<gePoint2>& points = canvas->ScratchPoints();
    const int count = Flatten(points, DrawTolerance(*canvas));
    if (count > 0)
        canvas->DrawPointArray(points, count, false);

    // Records whether something below may have changed the pen, so that a group member restores it
    // only when needed. A tab without a valid position does not count.
    bool decorated = false;
    // Tabs are marked only while their contour (or its group) is selected.
    if (s_showTabs && (owner ? owner->IsSelected() : IsSelected())) {
        for (const auto& tab : tabs_) {
            if (!tab->Position(contour_.get()).IsInvalid())
                decorated = true;
            tab->Draw(contour_.get(), canvas, vcToolpathTab::Marking::filled);
        }
    }
    // The marker asks for the selection of this object itself, while the tabs above accept the
    // selection of the owner.
    if (s_showStartPoints && IsSelected() && !contour_->IsEmpty()) {
        canvas->DrawMarker(contour_->StartPoint2D(), kStartMarkerHalfSize, 0,
                           {.fill = true, .fillColour = kStartMarkerFill});
        decorated = true;
    }
    if (owner && decorated)
        canvas->SetPen(ownerColour, ownerDotted);
}

// Looks for nodes before curves, as far as the request's mask asks for them. A cursor close to a
// node thus reports the node even when it lies nearer to the curve. On success the request
// receives the hit info; on a miss its result is left as it was.
bool vcCadContour::HitTest(vCursorHitRequest& request)
{
    if (!contour_)
        return false;
    const gePoint2& p = request.point;
    if (request.mask & kHitPoints) {
        const vdSpan* hitSpan = nullptr;
        gePoint2 node;
        double nodeValue = 0.0;
        const vdSpan* last = contour_->GetLastSpan();
        for (const auto& span : contour_->Spans()) {
            // Squared distances are compared and the limit is exclusive: with a toleranceSq of 9,
            // a node exactly 3 away is missed.
            if (DistBetweenPointsSq(span->Start().XY(), p) < request.toleranceSq) {
                hitSpan = span.get();
                node = span->Start().XY();
                nodeValue = 0.0;
            }
            // The end of the last span is a node of its own and wins over
            // that span's start.
            if (span.get() == last && DistBetweenPointsSq(span->End().XY(), p) < request.toleranceSq) {
                hitSpan = span.get();
                node = span->End().XY();
                nodeValue = 1.0;
            }
            // The first span with a node in range ends the search, so the order of the spans
            // decides, not the smallest distance.
            if (hitSpan)
                break;
        }
        if (hitSpan) {
            auto info = std::make_unique<vcCadContourHitInfo>(vcCadContourHitInfo::kNodeHit, this, node, p);
            info->SetValue(nodeValue);
            // The info stores a bare pointer to a span the contour owns, so it must not be used
            // after an edit that deletes that span.
            info->SetSpan(hitSpan);
            request.result = std::move(info);
            return true;
        }
    }
    if (request.mask & kHitCurves) {
        for (const auto& span : contour_->Spans()) {
            double t = 0.0;
            gePoint2 nearest;
            // Here too the first span in range wins. With a toleranceSq of 9 and spans at squared
            // distances 8 and 1, in that order, the one at 8 is reported.
            if (span->ClosestDistSq(p, &t, &nearest) < request.toleranceSq) {
                auto info = std::make_unique<vcCadContourHitInfo>(vcCadContourHitInfo::kCurveHit, this, nearest, p);
                info->SetValue(t);
                info->SetSpan(span.get());
                request.result = std::move(info);
                return true;
            }
        }
    }
    return false;
}

bool vcCadContour::IsInBox(const geBox2& box, bool crossing, vcCanvas* canvas)
{
    // Only the crossing test with a canvas is handled here, since the flattening tolerance comes
    // from the canvas's pick distance.
    if (!crossing || !canvas)
        return vcCadObject::IsInBox(box, crossing, canvas);
    std::vector<gePoint2>& points = canvas->ScratchPoints();
    const int count = Flatten(points, PreviewTolerance(*canvas));
    for (int i = 0; i < count; ++i) {
        // One flattened point inside the box is enough, and the box gets no margin.
        if (box.IsInside(points[i], 0.0))
            return true;
    }
    return false;
}

bool vcCadContour::CanEditNodes() const
{
    return !IsLocked();
}

bool vcCadContour::SupportsHandles() const
{
    return true;
}

std::unique_ptr<vcHandleList> vcCadContour::CreateHandleList()
{
    if (!contour_)
        return nullptr;
    return std::make_unique<vcContourHandleList>(this, contour_.get());
}

void vcCadContour::DrawHandleEdit(vcCanvas* canvas, vcHandleList* handles, utColourRef colour)
{
    auto* list = dynamic_cast<vcContourHandleList*>(handles);
    if (!contour_ || !canvas || !list || list->IsInvalid())
        return;
    // The handles must be applied before the working copy is flattened, or the preview would lag
    // behind them. The flag is true for this preview and false for the commit in ApplyHandleEdit.
    list->ApplyHandles(true);
    canvas->SetPen(colour, false);
    std::vector<gePoint2>& points = canvas->ScratchPoints();
    const int count = list->WorkingCopy()->Flatten(points, PreviewTolerance(*canvas));
    if (count > 0)
        canvas->DrawPointArray(points, count, true);
}

bool vcCadContour::ApplyHandleEdit(vcHandleList* handles)
{
    auto* list = dynamic_cast<vcContourHandleList*>(handles);
    // A list made before SetContour replaced the contour still refers to the old one and is
    // refused here.
    if (!contour_ || !list || list->Contour() != contour_.get())
        return false;
    list->ApplyHandles(false);
    IncrementModificationCount();
    InvalidateBounds();
    return true;
}

std::optional<vdSnapPoint> vcCadContour::GetSnapPoint(const gePoint2& point, double tolerance,
                                                      const vdSnapSearch& search)
{
    if (!contour_ || contour_->IsEmpty())
        return std::nullopt;
    const vdSnapPoint* found = contour_->GetSnapPointCache().FindNearest(point, tolerance, search);
    if (!found)
        return std::nullopt;
    // Handed out by value, so the caller holds no pointer that a later change to the contour could
    // invalidate.
    return *found;
}

void vcCadContour::RecomputeBounds()
{
    SetBounds(contour_ ? contour_->BoundingBox2D() : geBox2());
}

int vcCadContour::Flatten(std::vector<gePoint2>& points, double tolerance) const
{
    // The array is cleared as well, because a scratch array may still hold the points of the
    // object drawn before.
    if (!contour_ || contour_->IsSinglePoint()) {
        points.clear();
        return 0;
    }
    return contour_->Flatten(points, tolerance);
}

bool vcCadContour::IsEmpty() const
{
    return !contour_ || contour_->IsEmpty();
}

// A caller that needs a real closed contour must also ask IsEmpty, which is true as well when
// there is none.
bool vcCadContour::IsClosed() const
{
    return !contour_ || contour_->IsClosed();
}

bool vcCadContour::IsPoint() const
{
    return contour_ && contour_->IsSinglePoint();
}

int vcCadContour::GetSpanCount() const
{
    return contour_ ? contour_->GetSpanCount() : 0;
}

double vcCadContour::GetLength() const
{
    return contour_ ? contour_->Length() : 0.0;
}

gePoint2 vcCadContour::GetStartPoint() const
{
    return contour_ ? contour_->StartPoint2D() : gePoint2{};
}

gePoint2 vcCadContour::GetEndPoint() const
{
    return contour_ ? contour_->EndPoint2D() : gePoint2{};
}

bool vcCadContour::CanAppendContour(const vdContour* other) const
{
    return contour_ && other && contour_->CanAppendContour(other);
}

// True says only that both contours were present; whether they fit together is what
// CanAppendContour answers beforehand.
bool vcCadContour::AppendContour(std::unique_ptr<vdContour> other)
{
    if (!other || !contour_)
        return false;
    contour_->AppendContour(std::move(other));
    InvalidateBounds();
    return true;
}

void vcCadContour::RemoveLastSpan()
{
    if (!contour_ || contour_->IsEmpty())
        return;
    contour_->DeleteLastSpan();
    InvalidateBounds();
}

// The tabs stay in the list and are from now on read against the new contour. Span pointers taken
// from the old contour are dead after this call.
void vcCadContour::SetContour(std::unique_ptr<vdContour> contour)
{
    contour_ = std::move(contour);
    InvalidateBounds();
}

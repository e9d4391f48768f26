// The contour handle list: building the handles, their neighbours,
// smoothness, writing them into the contour or the working copy, drawing,
// and deleting or smoothing the selected nodes.

#include "cad/vcContourHandleList.h"

#include "cad/vCursorHitRequest.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadContourHitInfo.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdBezierSpan.h"
#include "geometry/vdLineSpan.h"

// Turns the spans of a contour into handles that can be dragged, and carries moved handles back
// into the geometry. Rebuild clones the contour and gives each handle a position in both the
// original and the clone, so ApplyHandles can write the same drag into either one. Neighbour and
// smoothness queries rely on the list order: the handles of one span stand together, and a
// Bezier's end arm comes just before the next node. Deleting and smoothing edit the contour
// directly and find nodes by location. When they change spans they drop the clone, which marks the
// list invalid until Rebuild runs again.
IMPLEMENT_DYNAMIC(vcContourHandleList, vcHandleList)

namespace {

// The start point marker of the edited contour.
constexpr utColourRef kStartPointFill = MakeColourRef(0, 220, 0);
// Arms shorter than this give no direction when the selected nodes are
// smoothed; a bisector shorter than this is replaced by a normal.
constexpr double kShortArm = 1e-8;
// Compared with the length of a sum of two unit vectors, which falls to about zero only when the
// second arm doubles back on the first.
constexpr double kShortBisector = 1e-15;
// A sum of two unit tangents this short: they point apart, use a normal.
constexpr double kOppositeTangents = 1e-14;

bool IsLineOrBezier(const vdSpan& span)
{
    return span.IsLineType() || span.IsBezierType();
}

// A line from a's start to b's end, for spans merged into one.
std::unique_ptr<vdSpan> LineBetween(const vdSpan& a, const vdSpan& b)
{
    // Only a's start and b's end are used, so passing the same span twice straightens that one
    // span.
    return std::make_unique<vdLineSpan>(a.Start(), b.End());
}

} // namespace

vcContourHandleList::vcContourHandleList(vcCadObject* owner, vdContour* contour)
    : vcHandleList(owner), contour_(contour)
{
    // If this fails there are no handles and no working copy, so IsInvalid tells the caller. The
    // contour is not owned and must outlive the list.
    Rebuild();
}

vcContourHandleList::~vcContourHandleList() = default;

vcCadContour* vcContourHandleList::OwnerContour() const
{
    return dynamic_cast<vcCadContour*>(Owner());
}

// ---- Building ------------------------------------------------------------------

bool vcContourHandleList::Rebuild()
{
    // Dropped first, so that each early return below leaves the list empty and invalid rather than
    // half built.
    copy_.reset();
    DeleteAll();
    if (contour_ == nullptr)
        return false;
    std::unique_ptr<vdContour> copy = contour_->Clone();
    if (!copy)
        return false;
    // A closed contour gets no end node, because its last span ends at the first node's point.
    const bool closed = contour_->IsClosed();
    const int last = contour_->GetSpanCount() - 1;
    vdContour::Position position = contour_->Begin();
    vdContour::Position copyPosition = copy->Begin();
    // Both contours are walked in step, which works because the clone holds the same spans in the
    // same order. An open contour of a line followed by a Bezier gives five handles: first node,
    // node, start arm, end arm, end node.
    for (int i = 0; position != contour_->End() && copyPosition != copy->End(); ++position, ++copyPosition, ++i) {
        const vdSpan& span = **position;
        // Captures by reference, so each handle receives the index and the two positions of the
        // span the loop is at.
        const auto add = [&](const gePoint2& point, vcContourHandle::Kind kind) {
            AddHandle(std::make_unique<vcContourHandle>(point, i, kind, position, copyPosition));
        };
        add(span.Start().XY(), i == 0 ? vcContourHandle::kFirstNode : vcContourHandle::kNode);
        if (span.NumberOfControlPoints() > 0) {
            if (const auto* arc = dynamic_cast<const vdArcSpan*>(&span)) {
                add(arc->ArcMidPoint().XY(), vcContourHandle::kArcMidPoint);
            } else if (span.IsBezierType()) {
                add(span.GetControlPointPosition(0), vcContourHandle::kStartArm);
                add(span.GetControlPointPosition(1), vcContourHandle::kEndArm);
            }
        }
        if (i == last && !closed)
            add(span.End().XY(), vcContourHandle::kEndNode);
    }
    // Moving the pointer leaves the cloned contour object where it is, so the copy positions
    // stored in the handles still point into it.
    copy_ = std::move(copy);
    UpdateSmoothFlags();
    return true;
}

// The copy position is only usable while copy_ exists. This method does not check that; SpanOf and
// ApplyHandles do so before calling it.
vdContour::Position vcContourHandleList::SpanPosition(const vcContourHandle& handle, bool inContour) const
{
    return inContour ? handle.Span() : handle.CopySpan();
}

vdSpan* vcContourHandleList::SpanOf(const vcContourHandle& handle, bool inContour) const
{
    if (!inContour && !copy_)
        return nullptr;
    return SpanPosition(handle, inContour)->get();
}

// ---- Neighbours and smoothness ----------------------------------------------------

vcContourHandle* vcContourHandleList::HandleAt(int index) const
{
    return static_cast<vcContourHandle*>(GetAt(index));
}

// An unknown handle has a negative index and falls through to null. On a closed contour the handle
// before the first node is the last span's last handle, such as its end arm.
vcContourHandle* vcContourHandleList::PrevHandle(const vcHandle* handle) const
{
    const int index = IndexOf(handle);
    if (index > 0)
        return HandleAt(index - 1);
    if (index == 0 && contour_ != nullptr && contour_->IsClosed())
        return HandleAt(Count() - 1);
    return nullptr;
}

vcContourHandle* vcContourHandleList::NextHandle(const vcHandle* handle) const
{
    const int index = IndexOf(handle);
    if (index < 0)
        return nullptr;
    if (index + 1 < Count())
        return HandleAt(index + 1);
    if (contour_ != nullptr && contour_->IsClosed())
        return HandleAt(0);
    return nullptr;
}

// The result can be true with one of the spans null: the first node of an open contour has no
// previous span, and an end node has no next one. Callers must test both pointers.
bool vcContourHandleList::GetSpansAroundNode(const vcContourHandle& node, vdSpan** previous, vdSpan** next,
                                             bool inContour) const
{
    *previous = nullptr;
    *next = nullptr;
    const vdContour* contour = inContour ? contour_ : copy_.get();
    if (contour == nullptr || !node.IsNode())
        return false;
    // An end node carries the position of the last span, which is the span before it, so it must
    // not be returned as the next one.
    if (node.GetKind() != vcContourHandle::kEndNode)
        *next = SpanOf(node, inContour);
    if (node.GetKind() == vcContourHandle::kFirstNode) {
        // Whether the contour is closed is asked of the contour itself, even when the spans come
        // from the working copy.
        if (contour_->IsClosed())
            *previous = contour->GetLastSpan();
        return true;
    }
    // The handle just before a later node belongs to the preceding span, whether it is that span's
    // start node, arc midpoint or end arm, so its span is the previous one.
    const int index = IndexOf(&node);
    if (index <= 0)
        return false;
    *previous = SpanOf(*HandleAt(index - 1), inContour);
    return true;
}

bool vcContourHandleList::IsSmoothNode(const vcContourHandle& node) const
{
    vdSpan* previous = nullptr;
    vdSpan* next = nullptr;
    if (!GetSpansAroundNode(node, &previous, &next, true) || previous == nullptr || next == nullptr)
        return false;
    if (!previous->IsBezierType() || !next->IsBezierType())
        return false;
    // For unit tangents the squared length of the sum is 2 + 2 cos(angle): 4 when they run
    // straight on, 2 at a right angle. The limit of 3.99960001 therefore lets through only very
    // small turns.
    const geVector2 sum = previous->EndVector(true) + next->StartVector(true);
    return sum.LengthSq() > kSmoothTangentSq;
}

void vcContourHandleList::UpdateSmoothFlags()
{
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        vcContourHandle* handle = HandleAt(i);
        if (!handle->IsNode())
            continue;
        const bool smooth = IsSmoothNode(*handle);
        handle->SetSmooth(smooth);
        if (!smooth)
            continue;
        // A smooth node has Bezier spans on both sides, so the handle before it is an end arm.
        // Index 0 can only be smooth on a closed contour, where that arm is the last handle in the
        // list.
        HandleAt(i > 0 ? i - 1 : count - 1)->SetSmooth(true);
        if (i + 1 < count && !HandleAt(i + 1)->IsNode())
            HandleAt(i + 1)->SetSmooth(true);
    }
}

void vcContourHandleList::OnHandleSelected(vcContourHandle& handle, bool selected, vcHandle::Arms arms)
{
    // Only selecting spreads to the arms; deselecting a node leaves them to the caller.
    if (!selected || arms != vcHandle::Arms::selectedToo || !handle.IsNode())
        return;
    // The arms are selected with Arms::unchanged, so the selection does not spread any further
    // from them.
    if (vcContourHandle* before = PrevHandle(&handle); before != nullptr && before->GetKind() == vcContourHandle::kEndArm)
        before->SetSelected(true, this, vcHandle::Arms::unchanged);
    if (vcContourHandle* after = NextHandle(&handle); after != nullptr && after->GetKind() == vcContourHandle::kStartArm)
        after->SetSelected(true, this, vcHandle::Arms::unchanged);
}

// ---- Applying -----------------------------------------------------------------------

void vcContourHandleList::ApplyHandles(bool intoCopy)
{
    vdContour* target = intoCopy ? copy_.get() : contour_;
    if (target == nullptr)
        return;
    // Taken before any end moves: moving the first node would open it.
    const bool closed = contour_->IsClosed();
    const bool several = HasMultipleSelected();
    for (const auto& item : handles_) {
        auto& handle = static_cast<vcContourHandle&>(*item);
        if (!handle.HasMoved())
            continue;
        const vdContour::Position position = SpanPosition(handle, !intoCopy);
        vdSpan& span = **position;
        const gePoint2& p = handle.Position();
        switch (handle.GetKind()) {
        case vcContourHandle::kFirstNode:
            span.SetStartPoint2D(p);
            // The first node is also the end of the last span on a closed contour, and no other
            // handle stands for that point.
            if (closed)
                target->GetLastSpan()->SetEndPoint2D(p);
            break;
        case vcContourHandle::kNode:
            span.SetStartPoint2D(p);
            if (position != target->Begin())
                (*std::prev(position))->SetEndPoint2D(p);
            break;
        case vcContourHandle::kEndNode:
            span.SetEndPoint2D(p);
            break;
        case vcContourHandle::kArcMidPoint:
            // While several handles are selected a midpoint does not shape its arc; the arc
            // changes only through its end nodes.
            if (several)
                break;
            span.MoveControlPoint(0, p);
            // The arc decides where its midpoint really lies, which need not be the dragged point,
            // so the handle is put back onto it.
            if (const auto* arc = dynamic_cast<const vdArcSpan*>(&span))
                handle.SetPosition(arc->ArcMidPoint().XY());
            break;
        case vcContourHandle::kStartArm:
            span.MoveControlPoint(0, p);
            break;
        case vcContourHandle::kEndArm:
            span.MoveControlPoint(1, p);
            break;
        }
    }
    target->InvalidateBoundingBox();
    // Moving a node also shifts the midpoint of an arc beside it, although that midpoint handle
    // was not moved itself. The refresh reads the contour's spans, so it has no use after a
    // preview into the copy.
    if (!intoCopy)
        UpdateArcMidPoints();
}

void vcContourHandleList::UpdateArcMidPoints()
{
    for (const auto& item : handles_) {
        auto& handle = static_cast<vcContourHandle&>(*item);
        if (handle.GetKind() != vcContourHandle::kArcMidPoint)
            continue;
        if (const auto* arc = dynamic_cast<const vdArcSpan*>(handle.Span()->get())) {
            handle.SetPosition(arc->ArcMidPoint().XY());
            handle.SetAnchor(handle.Position());
        }
    }
}

void vcContourHandleList::BeginDrag()
{
    vcHandleList::BeginDrag();
    // Node flags are worked out from the geometry again, so a flag that SmoothSelected merely
    // cleared is set again if the tangents still line up.
    if (HasMultipleSelected())
        UpdateSmoothFlags();
}

// ---- Drawing --------------------------------------------------------------------------

void vcContourHandleList::Draw(vcCanvas* canvas, bool xorMode)
{
    if (canvas == nullptr)
        return;
    const int count = Count();
    std::vector<gePoint2>& points = canvas->ScratchPoints();
    for (int i = 0; i < count; ++i) {
        vcContourHandle* handle = HandleAt(i);
        handle->Draw(canvas, xorMode);
        const vcHandle* other = nullptr;
        // A start arm belongs to the node just before it, an end arm to the node just after. On a
        // closed contour the last end arm has no handle after it and wraps round to the first
        // node.
        if (handle->GetKind() == vcContourHandle::kStartArm && i > 0)
            other = HandleAt(i - 1);
        else if (handle->GetKind() == vcContourHandle::kEndArm)
            other = HandleAt(i + 1 < count ? i + 1 : 0);
        if (other == nullptr)
            continue;
        // The arm's line, in the pen the arm's marker left current.
        points.assign({other->Position(), handle->Position()});
        canvas->DrawPointArray(points, 2, xorMode);
    }
    // Drawn after all the handles, so the start marker lies on top. It is left out in xor mode,
    // where painting over the marker already drawn there could cancel it, and while the node is
    // selected, so the selected look stays visible.
    vcHandle* first = GetAt(0);
    if (first != nullptr && !first->IsSelected() && !xorMode)
        canvas->DrawMarker(first->Position(), vcHandle::kMarkerHalf, vcContourHandle::kCornerNodeColour,
                           {.fill = true, .fillColour = kStartPointFill});
}

// ---- Selected nodes -----------------------------------------------------------------

vcContourHandle* vcContourHandleList::NodeAt(const gePoint2& point) const
{
    vcContourHandle* best = nullptr;
    double bestSq = kNodeSearch * kNodeSearch;
    for (const auto& item : handles_) {
        auto* handle = static_cast<vcContourHandle*>(item.get());
        if (!handle->IsNode())
            continue;
        const double d = (handle->Position() - point).LengthSq();
        if (d <= bestSq && (best == nullptr || d < (best->Position() - point).LengthSq())) {
            best = handle;
        }
    }
    return best;
}

bool vcContourHandleList::IsSelectedNodeAt(const gePoint2& point) const
{
    const vcContourHandle* node = NodeAt(point);
    return node != nullptr && node->IsSelected();
}

// Merges the spans around selected nodes into straight lines. The handles are not touched on the
// way, so they keep describing the nodes as they were. The ends of an open contour stay, since no
// span lies beyond them.
bool vcContourHandleList::DeleteSelectedNodes()
{
    if (IsEmpty() || contour_ == nullptr || contour_->GetSpanCount() < 2)
        return false;
    const bool closed = contour_->IsClosed();
    bool changed = false;
    // c is the last span kept before s, and End() means there is none yet.
    vdContour::Position c = contour_->End();
    for (vdContour::Position s = contour_->Begin(); s != contour_->End();) {
        const vdSpan& span = **s;
        const bool startSelected = IsSelectedNodeAt(span.Start().XY());
        const bool endSelected = IsSelectedNodeAt(span.End().XY());
        const bool haveC = c != contour_->End();
        // All three nodes of the two spans are selected, so they become one line even if s is a
        // curve. This must come before the next test, which would only straighten the curve in
        // place.
        if (haveC && startSelected && endSelected && IsSelectedNodeAt((*c)->Start().XY())) {
            contour_->SetSpanAt(c, LineBetween(**c, span));
            contour_->RemoveAt(s);
            // c stays put after a merge, so the merged line can absorb the next span too. With
            // lines A-B, B-C, C-D and both B and C selected, c becomes A-C and then A-D.
            s = std::next(c);
            changed = true;
            continue;
        }
        // A curve between two selected nodes is replaced by a line of its own and kept as a
        // separate span.
        if (!span.IsLineType() && startSelected && endSelected) {
            contour_->SetSpanAt(s, LineBetween(span, span));
            changed = true;
        } else if (startSelected && haveC) {
            contour_->SetSpanAt(c, LineBetween(**c, span));
            contour_->RemoveAt(s);
            s = std::next(c);
            changed = true;
            continue;
        }
        c = s;
        ++s;
    }
    // The loop never joins the last span to the first, because the first span has no c before it.
    // That join is made here, and the contour then starts at the former last span's start.
    if (closed && contour_->GetSpanCount() > 1) {
        const vdSpan& lastSpan = *contour_->GetLastSpan();
        const vdSpan& firstSpan = *contour_->GetFirstSpan();
        if (IsSelectedNodeAt(lastSpan.Start().XY()) && IsSelectedNodeAt(firstSpan.Start().XY()) &&
            IsSelectedNodeAt(firstSpan.End().XY())) {
            // Built before the tail is removed, because both spans are still needed for its end
            // points.
            std::unique_ptr<vdSpan> line = LineBetween(lastSpan, firstSpan);
            contour_->RemoveTail();
            contour_->SetSpanAt(contour_->Begin(), std::move(line));
            changed = true;
        }
    }
    if (!changed)
        return false;
    contour_->InvalidateBoundingBox();
    copy_.reset();
    return true;
}

// Toggles each selected node: a smooth one only loses its flag, a corner gets its arms aligned.
// Returns true for either kind of change, but only a change of geometry drops the working copy.
bool vcContourHandleList::SmoothSelected()
{
    if (IsEmpty() || contour_ == nullptr || contour_->GetSpanCount() < 2)
        return false;
    bool changed = false;
    bool geometry = false;
    // On a closed contour the first node lies between the last span and the first. On an open one
    // End() marks that nothing comes before it, and the node is skipped.
    vdContour::Position previous = contour_->IsClosed() ? std::prev(contour_->End()) : contour_->End();
    for (vdContour::Position s = contour_->Begin(); s != contour_->End(); previous = s, ++s) {
        vcContourHandle* node = NodeAt((*s)->Start().XY());
        if (node == nullptr || !node->IsSelected() || previous == contour_->End())
            continue;
        if (node->IsSmooth()) {
            node->SetSmooth(false);
            changed = true;
            continue;
        }
        if (!IsLineOrBezier(**previous) || !IsLineOrBezier(**s))
            continue;
        for (vdContour::Position p : {previous, s}) {
            if (!(*p)->IsBezierType()) {
                // A converted line counts as a change of geometry even if the arms turn out too
                // short to align below.
                contour_->ConvertSpanToBezier(p->get());
                geometry = true;
            }
        }
        // The spans are fetched through their positions after the conversions, so these references
        // name the Bezier spans.
        vdSpan& before = **previous;
        vdSpan& after = **s;
        const gePoint2 at = node->Position();
        const geVector2 d1 = at - before.GetControlPointPosition(1);
        const geVector2 d2 = after.GetControlPointPosition(0) - at;
        if (d1.Length() <= kShortArm || d2.Length() <= kShortArm)
            continue;
        // Both arms are scaled to unit length first, so a long arm does not pull the common
        // direction towards itself.
        const geVector2 sum = d1 / d1.Length() + d2 / d2.Length();
        const geVector2 w = sum.Length() < kShortBisector ? (d2 / d2.Length()).NormalTo() : sum / sum.Length();
        // Each arm keeps its own length and only turns. With d1 = (3, 0) and d2 = (0, 2), w is
        // about (0.707, 0.707), so the arms end about (2.12, 2.12) before the node and (1.41,
        // 1.41) after it. Neighbouring nodes move different arms of a shared span, so the order of
        // the nodes does not undo earlier work.
        before.MoveControlPoint(1, at - w * d1.Length());
        after.MoveControlPoint(0, at + w * d2.Length());
        geometry = true;
    }
    if (geometry) {
        contour_->InvalidateBoundingBox();
        // The converted spans have arms without handles, so the list has to be rebuilt.
        copy_.reset();
    }
    return changed || geometry;
}

// ---- Hits ------------------------------------------------------------------------------

const vdSpan* vcContourHandleList::HitSpan(const vCursorHitRequest& request) const
{
    const auto* info = dynamic_cast<const vcCadContourHitInfo*>(request.result.get());
    if (info == nullptr || info->Object() != Owner() || info->Span() == nullptr || contour_ == nullptr)
        return nullptr;
    // The hit may name a span that the contour does not hold, so membership is checked before the
    // pointer is handed out.
    return contour_->IndexOf(info->Span()) >= 0 ? info->Span() : nullptr;
}

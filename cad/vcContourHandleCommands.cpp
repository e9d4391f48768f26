// The node and span commands of the contour handle list: smoothing one
// node, deleting a node, cutting at a node or a span point, removing a
// span, inserting a node, choosing the start point and converting spans.
// Each command makes its undo state before it changes the contour and
// records it only when the contour changed.

#include "cad/vcContourHandleList.h"

#include "cad/umUndoBatch.h"
#include "cad/umVectorCreateState.h"
#include "cad/umVectorModifyState.h"
#include "cad/vCursorHitRequest.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadContourHitInfo.h"
#include "cad/vcCadTool.h"
#include "cad/vcDrawingDocument.h"

using namespace dz::cad;

namespace {

using States = std::vector<std::unique_ptr<umUndoRedoState>>;

// The document's route for states, which also marks it modified.
umUndoBatch::Pusher Route(vcDrawingDocument& document)
{
    // The pusher holds the document by reference, so it must not outlive it; the callers here keep
    // it within one batch.
    return [&document](std::unique_ptr<umUndoRedoState> state) { return document.AddUndoState(std::move(state)); };
}

// One undo step: the modification, and the creation of the piece cut off
// when there is one.
void RecordCut(vcDrawingDocument& document, int textId, std::unique_ptr<umUndoRedoState> modification,
               const vcCadObject* piece)
{
    // The modification goes in before the creation. A null piece is normal, as when a closed
    // contour is only opened, and leaves a step with the modification alone.
    umUndoBatch batch(Route(document), textId);
    document.AddUndoState(std::move(modification));
    if (piece != nullptr)
        document.AddUndoState(std::make_unique<umVectorCreateState>(vcContourHandleList::kCreateText, *piece));
}

} // namespace

// ---- Smoothing one node -----------------------------------------------------------

vcContourHandle* vcContourHandleList::AlignArms(vcContourHandle* node)
{
    // Turns the arms beside the node onto one common direction w through it, each keeping its
    // length. Every check comes before the first SetPosition, so a null result leaves both arms
    // where they were.
    vdSpan* previous = nullptr;
    vdSpan* next = nullptr;
    if (node == nullptr || !GetSpansAroundNode(*node, &previous, &next, true) || previous == nullptr ||
        next == nullptr)
        return nullptr;
    const bool previousBezier = previous->IsBezierType();
    const bool nextBezier = next->IsBezierType();
    vcContourHandle* a = PrevHandle(node);
    vcContourHandle* b = NextHandle(node);
    // The spans say which arms to expect and the handle list supplies them; both must agree before
    // a handle is moved. When the span on a side is no Bezier, that side's handle is not used
    // again.
    if (previousBezier && (a == nullptr || a->GetKind() != vcContourHandle::kEndArm))
        return nullptr;
    if (nextBezier && (b == nullptr || b->GetKind() != vcContourHandle::kStartArm))
        return nullptr;
    const gePoint2 at = node->Position();
    // Both h and m point along the contour's run, h arriving at the node and m leaving it, so a
    // node that is already smooth gives two equal unit vectors.
    geVector2 h = previousBezier ? at - a->Position() : previous->EndVector(false);
    // A vector this short has no usable direction, and dividing by its length would blow up.
    if (h.Length() < kDegenerateTangent)
        return nullptr;
    h = h / h.Length();
    geVector2 m = nextBezier ? b->Position() - at : next->StartVector(false);
    if (m.Length() < kDegenerateTangent)
        return nullptr;
    m = m / m.Length();
    const geVector2 sum = h + m;
    // Halfway between the two directions: h = (1, 0) and m = (0, 1) give w of about (0.71, 0.71).
    // In a cusp h and m cancel out and their sum has no direction, so the normal of m is taken
    // instead.
    geVector2 w = sum.Length() < 1e-14 ? m.NormalTo() : sum / sum.Length();
    // A line keeps its direction and the arm beside it follows.
    if (!previousBezier)
        w = h;
    if (!nextBezier)
        w = m;
    if (previousBezier) {
        // With the node at (0, 0), that w and an arm of length 3, the end arm goes to about
        // (-2.12, -2.12). The start arm takes the plus sign and so lies exactly opposite.
        a->SetPosition(at - w * (at - a->Position()).Length());
        a->SetSmooth(true);
    }
    if (nextBezier) {
        b->SetPosition(at + w * (b->Position() - at).Length());
        b->SetSmooth(true);
    }
    return node;
}

// Aligns at once when the spans allow it, otherwise converts lines first. A line beside a Bezier
// is aligned as it is without requireBothBezier and converted with it; two lines are converted in
// either case. The node handed back may be a new object, so the caller must drop the one it passed
// in.
vcContourHandle* vcContourHandleList::SmoothNode(vcContourHandle* node, const SmoothOptions& options,
                                                 States* conversions)
{
    vdSpan* previous = nullptr;
    vdSpan* next = nullptr;
    if (node == nullptr || !GetSpansAroundNode(*node, &previous, &next, true) || previous == nullptr ||
        next == nullptr)
        return nullptr;
    const bool previousBezier = previous->IsBezierType();
    const bool nextBezier = next->IsBezierType();
    const bool requireBothBezier = options.requireBothBezier;
    if ((!requireBothBezier && (previousBezier || nextBezier)) || (requireBothBezier && previousBezier && nextBezier))
        return AlignArms(node);
    // An arc on either side cannot be smoothed. This refusal, like the one for a caller that gives
    // no place for the states, comes before anything changes.
    const bool lineOrBezier = (previous->IsLineType() || previousBezier) && (next->IsLineType() || nextBezier);
    vcCadContour* owner = OwnerContour();
    if (!lineOrBezier || owner == nullptr || options.noConversion || conversions == nullptr)
        return nullptr;
    // Copied now because the rebuild below replaces the handles, after which only the position can
    // find the node again.
    const gePoint2 at = node->Position();
    for (vdSpan* span : {previous, next}) {
        if (!span->IsLineType())
            continue;
        // Each state is made before its conversion and handed over even if that fails, which tells
        // the caller that there may be something to put back. The next span is still used after
        // the previous one was converted, so a conversion must leave its neighbour in place.
        conversions->push_back(std::make_unique<umVectorModifyState>(kToBezierText, *owner));
        if (!owner->ConvertSpanToBezier(span))
            return nullptr;
    }
    Rebuild();
    auto* again = dynamic_cast<vcContourHandle*>(FindNearest(at, kRebuildSearch));
    // The nearest handle could be an arm lying close to the node, so its kind is checked.
    if (again == nullptr || !again->IsNode())
        return nullptr;
    return AlignArms(again);
}

// Refills the same contour object with clones, so pointers to the contour survive while those to
// its spans do not. The saved contour must be a separate object, because the current spans are
// removed before the saved ones are read.
void vcContourHandleList::RestoreSpans(const vdContour& saved)
{
    if (contour_ == nullptr)
        return;
    contour_->RemoveAll();
    // Inserting before the end appends, which keeps the saved order.
    for (const auto& span : saved.Spans())
        contour_->InsertBefore(contour_->End(), span->Clone());
    contour_->SetOpenFlag(saved.IsOpenFlag());
    contour_->InvalidateBoundingBox();
    if (Owner() != nullptr)
        Owner()->InvalidateBounds();
    // The working copy still describes the replaced spans.
    copy_.reset();
}

// ---- Nodes ----------------------------------------------------------------------------

bool vcContourHandleList::DeleteNode(const vcContourHandle& node)
{
    // An inner node merges its two spans into one. An end of an open contour has one neighbour,
    // and that whole span goes, provided another remains: an open contour with a single span
    // refuses both of its ends.
    vdSpan* previous = nullptr;
    vdSpan* next = nullptr;
    if (contour_ == nullptr || !GetSpansAroundNode(node, &previous, &next, true))
        return false;
    bool deleted = false;
    if (previous != nullptr && next != nullptr)
        deleted = contour_->MergeSpans(previous, next);
    else if (previous != nullptr && contour_->GetSpanCount() > 1)
        deleted = contour_->DeleteLastSpan();
    else if (next != nullptr && contour_->GetSpanCount() > 1)
        deleted = contour_->DeleteFirstSpan();
    // Handle positions and the working copy match the old span count, so the copy is dropped as
    // soon as the contour changed.
    if (deleted)
        copy_.reset();
    return deleted;
}

bool vcContourHandleList::MakeStartPoint(const vcContourHandle& node)
{
    if (contour_ == nullptr || !node.IsNode())
        return false;
    // A closed contour can start at any node. An open one can only be reversed, whichever node is
    // passed, so the command below lets just the end node through.
    const bool done =
        contour_->IsClosed() ? contour_->ReorderStartPoint(node.Position()) : contour_->Reverse();
    if (done) {
        contour_->InvalidateBoundingBox();
        copy_.reset();
    }
    return done;
}

// Changes the contour without recording anything. Success is told by *cut and not by the returned
// piece, because opening a closed contour cuts nothing off and returns null as well.
vcCadContour* vcContourHandleList::CutAtNode(const vcContourHandle& node, vcDrawingDocument& document, bool* cut)
{
    *cut = false;
    vdSpan* previous = nullptr;
    vdSpan* next = nullptr;
    vcCadContour* owner = OwnerContour();
    // A node with only one neighbour is already an end of an open contour, so there is nothing to
    // cut.
    if (contour_ == nullptr || owner == nullptr || !GetSpansAroundNode(node, &previous, &next, true) ||
        previous == nullptr || next == nullptr)
        return nullptr;
    if (contour_->IsClosed()) {
        // One open contour that starts and ends at the node.
        if (!contour_->SetStartSpan(next))
            return nullptr;
        // The next span begins at the node and is now the first, so opening the contour here
        // leaves both its ends at the node.
        contour_->SetOpenFlag(true);
        contour_->InvalidateBoundingBox();
        owner->InvalidateBounds();
        copy_.reset();
        *cut = true;
        return nullptr;
    }
    vcCadContour* piece = owner->SplitAtSpan(next, false, &document.GetLayerManager());
    if (piece != nullptr) {
        *cut = true;
        copy_.reset();
    }
    return piece;
}

bool vcContourHandleList::CutAtNodeCommand(vcCadTool& tool, const vcContourHandle& node)
{
    vcDrawingDocument* document = tool.GetDocument();
    if (document == nullptr || Owner() == nullptr)
        return false;
    // Made before the cut, while the owner still has all its spans; on failure it is simply
    // destroyed.
    auto modification = std::make_unique<umVectorModifyState>(kCutText, *Owner());
    bool cut = false;
    const vcCadContour* piece = CutAtNode(node, *document, &cut);
    if (!cut)
        return false;
    RecordCut(*document, kCutText, std::move(modification), piece);
    return true;
}

bool vcContourHandleList::DeleteNodeCommand(vcCadTool& tool, const vcContourHandle& node)
{
    vcDrawingDocument* document = tool.GetDocument();
    if (document == nullptr || Owner() == nullptr)
        return false;
    // The lambda passes DeleteNode's answer on, so a refused deletion counts as no change.
    return vcRecordNodeChange(*document, *Owner(), kDeleteNodeText, [&] { return DeleteNode(node); });
}

bool vcContourHandleList::MakeStartPointCommand(vcCadTool& tool, const vcContourHandle& node)
{
    vcDrawingDocument* document = tool.GetDocument();
    if (document == nullptr || Owner() == nullptr || contour_ == nullptr)
        return false;
    // Reversing makes the old end the start, which is what was asked for only at the end node. An
    // inner node of an open contour is refused here, since MakeStartPoint would reverse for it
    // too.
    if (!contour_->IsClosed() && node.GetKind() != vcContourHandle::kEndNode)
        return false;
    return vcRecordNodeChange(*document, *Owner(), kStartPointText, [&] { return MakeStartPoint(node); });
}

// ---- Spans ----------------------------------------------------------------------------

bool vcContourHandleList::SplitAtHit(const vCursorHitRequest& request, bool makeStart, vdSpan** second)
{
    // Cleared first, so that a miss never leaves the caller with a stale pointer.
    if (second != nullptr)
        *second = nullptr;
    const vdSpan* span = HitSpan(request);
    if (span == nullptr)
        return false;
    // The cast has no check of its own; it relies on HitSpan having found a span for this same
    // request, so it must stay behind the null test.
    const double t = static_cast<const vcCadContourHitInfo&>(*request.result).Value();
    const bool closed = contour_->IsClosed();
    // On an open contour makeStart has no effect and the span is just divided, because its start
    // cannot move to an inner point.
    const bool changed = contour_->SplitSpanAt(span, t, makeStart && closed, nullptr, second);
    if (changed) {
        contour_->InvalidateBoundingBox();
        if (Owner() != nullptr)
            Owner()->InvalidateBounds();
        copy_.reset();
    }
    return changed;
}

bool vcContourHandleList::InsertNodeAtHit(vcCadTool& tool, const vCursorHitRequest& request, bool makeStart)
{
    vcDrawingDocument* document = tool.GetDocument();
    // The hit is tested before the change is started, so a click beside the contour makes no undo
    // state; SplitAtHit then evaluates the request again.
    if (document == nullptr || HitSpan(request) == nullptr)
        return false;
    return vcRecordNodeChange(*document, *Owner(), makeStart ? kStartPointText : kInsertNodeText,
                              [&] { return SplitAtHit(request, makeStart, nullptr); });
}

// A closed contour is opened at the hit and stays one object. An open one is divided there, and
// everything from the hit onwards becomes a new object.
bool vcContourHandleList::CutAtHit(vcCadTool& tool, const vCursorHitRequest& request)
{
    vcDrawingDocument* document = tool.GetDocument();
    vcCadContour* owner = OwnerContour();
    const vdSpan* span = HitSpan(request);
    if (document == nullptr || owner == nullptr || span == nullptr)
        return false;
    auto modification = std::make_unique<umVectorModifyState>(kCutText, *owner);
    if (contour_->IsClosed()) {
        // The hit point becomes the start and the end of one open contour.
        SplitAtHit(request, true, nullptr);
        contour_->SetOpenFlag(true);
        contour_->InvalidateBoundingBox();
        owner->InvalidateBounds();
        copy_.reset();
        RecordCut(*document, kCutText, std::move(modification), nullptr);
        return true;
    }
    // The piece starts at the hit point: the second half of a divided span,
    // or at a hit on an end the span itself or the span after it.
    const double t = static_cast<const vcCadContourHitInfo&>(*request.result).Value();
    // Kept because the cut takes two steps, dividing the span and splitting the contour, and the
    // second can fail after the first has changed the spans.
    const std::unique_ptr<vdContour> saved = contour_->Clone();
    vdSpan* second = nullptr;
    const vdSpan* from = nullptr;
    // For a hit on span 2, a point inside it gives the second half, its start gives span 2 itself
    // and its far end gives span 3. The old span pointer is used only where nothing was divided,
    // since dividing may replace that span.
    if (SplitAtHit(request, false, &second)) {
        from = second;
    } else if (t <= 0.0) {
        from = span;
    } else {
        const int index = contour_->IndexOf(span);
        from = contour_->GetSpanAt(index + 1);
    }
    // A hit on the open start divides nothing and cuts nothing off.
    if (from == nullptr || from == contour_->GetFirstSpan())
        return false;
    // The new object begins with the chosen span, and the owner keeps what lies before it.
    vcCadContour* piece = owner->SplitAtSpan(from, false, &document->GetLayerManager());
    if (piece == nullptr) {
        // Nothing may stay divided when the piece could not be made.
        if (second != nullptr && saved)
            RestoreSpans(*saved);
        return false;
    }
    copy_.reset();
    // Recorded only now that both steps have succeeded, so undo treats the shortened contour and
    // the new piece as one step.
    RecordCut(*document, kCutText, std::move(modification), piece);
    return true;
}

// Needs at least two spans, so that removing one cannot leave an empty contour.
bool vcContourHandleList::RemoveHitSpan(vcCadTool& tool, const vCursorHitRequest& request)
{
    vcDrawingDocument* document = tool.GetDocument();
    vcCadContour* owner = OwnerContour();
    const vdSpan* span = HitSpan(request);
    if (document == nullptr || owner == nullptr || span == nullptr || contour_->GetSpanCount() < 2)
        return false;
    auto modification = std::make_unique<umVectorModifyState>(kRemoveSpanText, *owner);
    const int countBefore = contour_->GetSpanCount();
    vcCadContour* piece = owner->SplitAtSpan(span, true, &document->GetLayerManager());
    // A null piece alone is no failure: taking the last of four spans off an open contour leaves
    // three and nothing to split off. Only an unchanged count as well means that nothing happened.
    if (piece == nullptr && contour_->GetSpanCount() == countBefore)
        return false;
    copy_.reset();
    RecordCut(*document, kRemoveSpanText, std::move(modification), piece);
    return true;
}

namespace {

enum class SpanKind { Arc, Bezier, Line };

// Shared body of the three conversion commands. Only a span of type NormalLine counts as already
// being a line, so other line types still go through the conversion.
bool ConvertHitSpan(vcContourHandleList& list, vcCadTool& tool, const vCursorHitRequest& request, SpanKind kind,
                    int textId)
{
    vcDrawingDocument* document = tool.GetDocument();
    auto* owner = dynamic_cast<vcCadContour*>(list.Owner());
    const vdSpan* span = list.HitSpan(request);
    if (document == nullptr || owner == nullptr || span == nullptr)
        return false;
    // Already of the kind: nothing to convert, nothing to record.
    if ((kind == SpanKind::Bezier && span->IsBezierType()) || (kind == SpanKind::Arc && span->IsArcType()) ||
        (kind == SpanKind::Line && span->Type() == static_cast<int>(vdSpanType::NormalLine)))
        return false;
    // The lambda captures locals by reference and must therefore run before this call returns.
    return vcRecordNodeChange(*document, *owner, textId, [&] {
        bool converted = false;
        switch (kind) {
        case SpanKind::Arc: converted = owner->ConvertSpanToArc(span); break;
        case SpanKind::Bezier: converted = owner->ConvertSpanToBezier(span); break;
        case SpanKind::Line: converted = owner->ConvertSpanToLine(span); break;
        }
        // A failed conversion keeps the working copy, which still fits the contour.
        if (converted)
            list.DropWorkingCopy();
        return converted;
    });
}

} // namespace

bool vcContourHandleList::ConvertSpanToArc(vcCadTool& tool, const vCursorHitRequest& request)
{
    return ConvertHitSpan(*this, tool, request, SpanKind::Arc, kToArcText);
}

// Uses the same undo text as the conversions SmoothNode makes on its way, though here the
// conversion is a step of its own.
bool vcContourHandleList::ConvertSpanToBezier(vcCadTool& tool, const vCursorHitRequest& request)
{
    return ConvertHitSpan(*this, tool, request, SpanKind::Bezier, kToBezierText);
}

bool vcContourHandleList::ConvertSpanToLine(vcCadTool& tool, const vCursorHitRequest& request)
{
    return ConvertHitSpan(*this, tool, request, SpanKind::Line, kToLineText);
}

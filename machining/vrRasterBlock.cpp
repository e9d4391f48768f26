/*
 * Turns one clipped piece of a hatch area into output, either as part of a joined zig-zag path or
 * as separate lines. The constructor orients the contour and swaps its spans on the band edges for
 * raster spans, and LinkSpans pairs these with the same stretches in a neighbouring piece. Tracing
 * and emitting both read the twins, so linking has to come first. Tracing also sets the used
 * flags, which twins share and which decide where a path can start or go on.
 */
#include "machining/vrRasterBlock.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "machining/vrRasterLineData.h"
#include "machining/vrRasterSpan.h"
#include "util/MetricUnits.h"

using namespace dz::util;

namespace {

// Two raster spans cover the same stretch when their ends agree this
// closely (in either unit system).
constexpr double kSameStretch = 0.001;
// The first span is the one whose start has the smallest y (then x); the
// search starts above any drawing.
constexpr double kSearchStart = 9999999.9;
// Tolerances of the separate-lines contours.
constexpr double kLineToleranceMM = 0.001;
constexpr double kLineToleranceInch = 0.00004;

vrRasterSpan* AsRasterSpan(vdSpan* span)
{
    return dynamic_cast<vrRasterSpan*>(span);
}

vrRasterSpan* AsFreeRasterSpan(vdSpan* span)
{
    vrRasterSpan* raster = AsRasterSpan(span);
    return raster && !raster->used ? raster : nullptr;
}

void MarkUsed(vrRasterSpan& span)
{
    span.used = true;
    if (span.twin)
        span.twin->used = true;
}

} // namespace

vrRasterBlock::vrRasterBlock(std::unique_ptr<vdContour> piece, vrRasterLineData* band)
    : contour_(std::move(piece)), line_(band)
{
    // Reversing swaps the start and end of the spans, so it has to come before the search for the
    // lowest start.
    if (line_->clockwise != contour_->IsCW())
        contour_->Reverse();
    const vdSpan* first = nullptr;
    double bestY = kSearchStart;
    double bestX = kSearchStart;
    for (const auto& span : contour_->Spans()) {
        const gePoint3& s = span->Start();
        if (s.y < bestY || (s.y == bestY && s.x < bestX)) {
            bestY = s.y;
            bestX = s.x;
            first = span.get();
        }
    }
    // Has to precede MarkRasterSpans, which replaces span objects this pointer may refer to. It is
    // null for an empty contour.
    if (first)
        contour_->SetStartSpan(first);
    MarkRasterSpans();
}

vrRasterBlock::~vrRasterBlock() = default;

// Each raster span gets a pointer to this block, which Trace follows from a twin to its piece, so
// the block must stay at one address.
void vrRasterBlock::MarkRasterSpans()
{
    for (auto position = contour_->Begin(); position != contour_->End(); ++position) {
        const vdSpan& span = **position;
        if (line_->IsOnEdge(span.Start(), span.End(), {.lower = true, .upper = true}))
            contour_->SetSpanAt(position, std::make_unique<vrRasterSpan>(span.Start(), span.End(), this));
    }
}

// Comparing start with start works because neighbouring bands are oriented oppositely: a clockwise
// band runs its upper edge from (0,1) to (5,1), and the counter-clockwise band above runs its
// lower edge the same way. Bands of equal orientation would run it in opposite directions and get
// no twins.
void vrRasterBlock::LinkSpans(vrRasterBlock& other)
{
    for (const auto& mine : contour_->Spans()) {
        vrRasterSpan* r = AsRasterSpan(mine.get());
        if (!r)
            continue;
        for (const auto& theirs : other.contour_->Spans()) {
            vrRasterSpan* s = AsRasterSpan(theirs.get());
            if (s && r->Start().IsCoincident(s->Start(), kSameStretch) &&
                r->End().IsCoincident(s->End(), kSameStretch)) {
                r->twin = s;
                s->twin = r;
            }
        }
    }
}

vrRasterSpan* vrRasterBlock::FindFreeRasterSpan(const vrRasterSpan* after)
{
    if (contour_->IsEmpty())
        return nullptr;
    vdContour::Position reference = contour_->Begin();
    if (!after) {
        // The loop below stops on coming back to the reference without testing it, so the first
        // span has to be tested here.
        if (vrRasterSpan* first = AsFreeRasterSpan(reference->get()))
            return first;
    } else {
        reference = contour_->Find(after);
        if (reference == contour_->End())
            return nullptr;
    }
    vdContour::Position position = reference;
    contour_->GetNextCyclic(position);
    while (position != reference) {
        if (vrRasterSpan* free = AsFreeRasterSpan(position->get()))
            return free;
        contour_->GetNextCyclic(position);
    }
    return nullptr;
}

gePoint2 vrRasterBlock::GetCentre() const
{
    return contour_->CentreOfGravity();
}

// Take an area 10 wide from y 0.5 to 2.5, hatch lines at y 1 and 2, and a counter-clockwise lowest
// band. The lowest piece gives (10,1) to (0,1); its twin leads to the middle piece, which adds the
// side (0,1) to (0,2) and the stretch (0,2) to (10,2). The top piece has no free stretch left, so
// the path ends there.
bool vrRasterBlock::Trace(vrRasterSpan* from, vdContour& path)
{
    // A loop over (block, from): one path may cross every band of the job.
    vrRasterBlock* block = this;
    for (;;) {
        vrRasterSpan* q = block->FindFreeRasterSpan(from);
        if (!q)
            return true;
        if (!from) {
            // Marked before the append, so a call that finds a free stretch uses it up even if
            // appending fails, and a caller repeating the call comes to an end.
            MarkUsed(*q);
            if (!path.AppendSpan(q->Clone()))
                return false;
            vrRasterSpan* s = block->FindFreeRasterSpan(nullptr);
            if (!s) {
                if (!q->twin)
                    return true;
                block = q->twin->block;
                from = q->twin;
                continue;
            }
            from = q;
            q = s;
        }
        if (q == from)
            return true;
        vdContour& piece = *block->contour_;
        vdContour::Position position = piece.Find(from);
        // Starts behind from, whose stretch is already in the path. Twins run the same way, so the
        // path's end meets the start of this next span.
        piece.GetNextCyclic(position);
        for (;;) {
            const vdSpan* span = position->get();
            if (!path.AppendSpan(span->Clone()))
                return false;
            if (span == q)
                break;
            piece.GetNextCyclic(position);
        }
        MarkUsed(*q);
        if (!q->twin)
            return true;
        block = q->twin->block;
        from = q->twin;
    }
}

bool vrRasterBlock::EmitEdgeSpans(vdContourGroup& group, vrBandEdge edge, vrEmitOrder order) const
{
    const bool lower = edge == vrBandEdge::lower;
    bool onEdge = false;
    const auto emit = [&](const vdSpan& span) {
        const vrRasterSpan* raster = dynamic_cast<const vrRasterSpan*>(&span);
        if (!raster || !line_->IsOnEdge(span.Start(), span.End(), {.lower = lower, .upper = !lower}))
            return true;
        onEdge = true;
        // The band below emits this stretch with its upper edge; emitting it here too would double
        // the line.
        if (lower && raster->twin)
            return true;
        auto line = std::make_unique<vdContour>(-1, IsMetricUnits() ? kLineToleranceMM : kLineToleranceInch);
        if (!line->AppendSpan(span.Clone()))
            return false;
        // A counter-clockwise piece runs its lower edge along the band's direction and its upper
        // edge against it. Reversing the lines of clockwise pieces gives the same directions in
        // every band.
        if (line_->clockwise)
            line->Reverse();
        group.AddTail(std::move(line));
        return true;
    };
    const vdContour::SpanList& spans = contour_->Spans();
    if (order == vrEmitOrder::backwards) {
        for (auto it = spans.rbegin(); it != spans.rend(); ++it)
            if (!emit(**it))
                return false;
    } else {
        for (const auto& span : spans)
            if (!emit(*span))
                return false;
    }
    return onEdge;
}

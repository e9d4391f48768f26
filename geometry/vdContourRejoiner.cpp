/*
 * Joins open contour pieces end to end by sorting their ends by distance from one far point and
 * trying only near neighbours in that order. Pieces wait in an open and a closed group; Rejoin
 * moves the open ones into a table with two end records each, joins records pass by pass and files
 * the results in the two groups again. While the table is filled, its raw pointers own the pieces,
 * not the groups.
 */
#include "geometry/vdContourRejoiner.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"

#include <algorithm>
#include <new>

namespace {

// A pass that joins nothing ends the joining sooner.
constexpr int kMaxJoinPasses = 100;

} // namespace

vdContourRejoiner::vdContourRejoiner()
    : open_(std::make_unique<vdContourGroup>()), closed_(std::make_unique<vdContourGroup>())
{
}

vdContourRejoiner::~vdContourRejoiner()
{
    // The table holds pieces only from the time JoinEnds fills it until CollectEnds clears it, so
    // this loop matters when a Rejoin was left midway.
    for (vdContourEnd& end : ends_)
        if (end.contour)
            end.DeleteContour();
}

bool vdContourRejoiner::AddContour(std::unique_ptr<vdContour>&& contour)
{
    if (!contour || rejoining_)
        return false;
    // A single point is filed as open even if it reports itself closed, so that DropLonePoints
    // gets to see it.
    if (contour->IsSinglePoint() || !contour->IsClosed())
        return open_->AddTail(std::move(contour));
    return closed_->AddTail(std::move(contour));
}

int vdContourRejoiner::OpenCount() const
{
    return open_->Count();
}

int vdContourRejoiner::ClosedCount() const
{
    return closed_->Count();
}

// Deletes a point that lies on an end of another open piece, by the point's own tolerance, not
// Rejoin's. Points count as other pieces too: of three equal points the first two go and the last
// stays.
void vdContourRejoiner::DropLonePoints()
{
    for (auto p = open_->GetHeadPosition(); p != open_->End();) {
        const vdContour* point = *p;
        bool onAnEnd = false;
        if (point->IsSinglePoint()) {
            const gePoint2 at = point->StartPoint2D();
            for (const vdContour* other : *open_) {
                if (other == point)
                    continue;
                if (at.IsCoincident(other->StartPoint2D(), point->Tolerance()) ||
                    at.IsCoincident(other->EndPoint2D(), point->Tolerance())) {
                    onAnEnd = true;
                    break;
                }
            }
        }
        if (onAnEnd) {
            const auto here = p++;
            open_->RemoveAt(here);  // the point is deleted
        } else {
            ++p;
        }
    }
}

bool vdContourRejoiner::Rejoin(double tolerance, const vdJoinRules& rules, veGuidCollector* collector)
{
    if (rejoining_)
        return false;
    rejoining_ = true;
    bool ok = true;
    if (open_->Count() >= 2)
        ok = JoinEnds(tolerance, rules, collector);
    else
        MoveClosingPieces(tolerance);
    rejoining_ = false;
    return ok;
}

bool vdContourRejoiner::JoinEnds(double tolerance, const vdJoinRules& rules, veGuidCollector* collector)
{
    DropLonePoints();
    const geBox2 box = open_->BoundingBox2D();
    if (box.IsEmpty())
        return false;
    // One box size beyond the upper corner: a box from (0, 0) to (10, 5) gives (20, 10). Ends
    // within the tolerance of each other differ by no more than that in their distance from this
    // point, so the search window below cannot miss them.
    const gePoint3 reference{2.0 * box.maxX - box.minX, 2.0 * box.maxY - box.minY, 0.0};
    std::vector<vdContourEnd*>& order = order_;
    order.clear();
    try {
        // Sized once: the records point at their partners. Both tables keep
        // their storage for the next Rejoin.
        ends_.assign(2 * static_cast<std::size_t>(open_->Count()), vdContourEnd{});
        order.reserve(ends_.size());
    } catch (const std::bad_alloc&) {
        ends_.clear();
        return false;
    }
    // Ownership passes from the open group to the raw pointers of the table here, so the way out
    // must lead through CollectEnds.
    for (std::size_t i = 0; i < ends_.size(); i += 2) {
        vdContour* piece = open_->RemoveHead().release();
        ends_[i].Set(piece, reference, nullptr);
        ends_[i + 1].Set(piece, reference, &ends_[i]);
        order.push_back(&ends_[i]);
        order.push_back(&ends_[i + 1]);
    }
    // Equal keys keep their table order (the records lie in one array), as
    // a stable sort would, without its buffer.
    std::sort(order.begin(), order.end(), [](const vdContourEnd* a, const vdContourEnd* b) {
        return a->distance < b->distance || (a->distance == b->distance && a < b);
    });
    bool ok = true;
    for (int pass = 0; ok && pass < kMaxJoinPasses; ++pass) {
        bool joined = false;
        for (std::size_t i = 0; ok && i < order.size(); ++i) {
            vdContourEnd& a = *order[i];
            if (a.endKind != vdContourEnd::kStart && a.endKind != vdContourEnd::kEnd)
                continue;
            // Each pair is met from its lower record, so only later ones are tried. The first key
            // past the window ends the search: with tolerance 0.1 and a key of 20, records up to
            // 20.2 are tried.
            for (std::size_t j = i + 1; j < order.size() && order[j]->distance <= a.distance + 2.0 * tolerance;
                 ++j) {
                vdContourEnd& b = *order[j];
                if (b.endKind == vdContourEnd::kJoined || b.endKind == vdContourEnd::kClosedStart ||
                    &b == a.partner)
                    continue;
                if (!a.CanJoin(b, tolerance, rules, nullptr))
                    continue;
                // A failed join ends both outer loops through ok, but CollectEnds still runs, so
                // the pieces return to the groups.
                ok = vdContourEnd::Join(a, b, collector);
                joined = ok;
                break;
            }
        }
        if (!joined)
            break;
    }
    CollectEnds(order);
    if (ok)
        MoveClosingPieces(tolerance);
    return ok;
}

void vdContourRejoiner::CollectEnds(const std::vector<vdContourEnd*>& order)
{
    for (vdContourEnd* end : order) {
        if (!end->contour)
            continue;
        if (end->endKind == vdContourEnd::kClosedStart)
            closed_->AddTail(end->TakeContour());
        else if (end->endKind == vdContourEnd::kStart)
            open_->AddTail(end->TakeContour());
    }
    // Whatever no start record held (nothing, when the records are sound)
    // goes back too rather than being lost.
    for (vdContourEnd* end : order)
        if (end->contour)
            open_->AddTail(end->TakeContour());
    // This leaves order_ pointing at removed records; JoinEnds clears it before filling it again.
    ends_.clear();
}

void vdContourRejoiner::MoveClosingPieces(double tolerance)
{
    for (auto p = open_->GetHeadPosition(); p != open_->End();) {
        if ((*p)->CloseByMidpoint(tolerance)) {
            const auto here = p++;
            closed_->AddTail(open_->RemoveAt(here));
        } else {
            ++p;
        }
    }
}

std::unique_ptr<vdContourGroup> vdContourRejoiner::TakeResult()
{
    // The closed group itself becomes the result, so closed contours come first; a fresh one takes
    // its place for the next round.
    std::unique_ptr<vdContourGroup> result = std::move(closed_);
    closed_ = std::make_unique<vdContourGroup>();
    // Appending drops empty pieces; without any the list nodes move over
    // as they are, and the emptied group serves on.
    if (std::any_of(open_->begin(), open_->end(), [](const vdContour* c) { return !c || c->IsEmpty(); })) {
        result->AppendGroup(std::move(open_));
        open_ = std::make_unique<vdContourGroup>();
    } else {
        result->MoveContoursFrom(*open_);
    }
    return result;
}

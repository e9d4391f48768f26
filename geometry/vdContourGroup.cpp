/*
 * Holds an ordered list of contours that the group either owns or merely borrows, and applies
 * edits, measurements, copies and storage to all of them. The ownership flag decides which calls
 * may add contours and whether a dropped contour is deleted, so removals go through Discard or
 * hand the contour to the caller. Adding through the group leaves out null and empty contours, and
 * the copies leave out empty ones as well. The larger operations, such as removing duplicates or
 * replacing the contours by toleranced copies, first decide what happens to each contour and only
 * then change the list.
 */
#include "geometry/vdContourGroup.h"

#include "geometry/vdContour.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"

#include <algorithm>
#include <functional>
#include <new>
#include <vector>

IMPLEMENT_SERIAL(vdContourGroup, CObject, 1)

namespace {

constexpr std::int32_t kGroupVersion = 2;
// A closed contour of less area than this is a line drawn there and back.
constexpr double kMinClosedArea = 1e-9;

// A new owning group of a copy of each contour that is not empty; null
// when a copy cannot be made.
template <class Contours, class CopyOf>
std::unique_ptr<vdContourGroup> CopyEach(const Contours& contours, CopyOf copyOf)
{
    auto copy = std::make_unique<vdContourGroup>();
    for (const vdContour* c : contours) {
        if (c->IsEmpty())
            continue;
        std::unique_ptr<vdContour> piece = copyOf(*c);
        if (!piece)
            return nullptr;
        copy->AddTail(std::move(piece));
    }
    return copy;
}

} // namespace

vdContourGroup::vdContourGroup() = default;

vdContourGroup::vdContourGroup(bool ownsContours) : ownsContours_(ownsContours) {}

// A borrowing group is filled through BorrowHead and BorrowTail; AddHead and AddTail refuse it,
// and it never deletes a contour.
std::unique_ptr<vdContourGroup> vdContourGroup::CreateBorrowing()
{
    return std::unique_ptr<vdContourGroup>(new vdContourGroup(false));
}

vdContourGroup::~vdContourGroup()
{
    RemoveAll();
}

void vdContourGroup::Discard(vdContour* contour)
{
    if (ownsContours_)
        delete contour;
}

void vdContourGroup::RemoveAll()
{
    List contours;
    // The list is emptied before the first contour is deleted, so the group never shows a pointer
    // to a contour that is gone.
    contours.swap(contours_);
    for (vdContour* c : contours)
        Discard(c);
}

void vdContourGroup::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kGroupVersion << static_cast<std::int32_t>(contours_.size());
        for (const vdContour* c : contours_)
            ar.WriteObject(c);
        ar << spareFlag_;
        return;
    }
    // Loading creates new contours that need an owner, and a borrowing group would never free
    // them.
    if (!ownsContours_)
        throw ArchiveException(ArchiveException::Cause::badValue,
                               "vdContourGroup::Serialize - a borrowing group cannot load");
    const std::int32_t version = dz::platform::ReadVersion(ar, kAnyOlderVersion, kGroupVersion, "vdContourGroup::Serialize");
    std::int32_t count = 0;
    ar >> count;
    // Every contour record takes at least its null word.
    ar.CheckCount(count, 2);
    for (std::int32_t i = 0; i < count; ++i) {
        // Loaded contours go behind those already in the group. Skipped records still count
        // towards the stored number, so the group may grow by less than count.
        std::unique_ptr<vdContour> contour = ar.ReadOwned<vdContour>();
        // A missing or empty contour is nothing a caller could use.
        if (contour && !contour->IsEmpty())
            contours_.push_back(contour.release());
    }
    // Only records of the current version carry the flag; older ones leave it at true.
    spareFlag_ = true;
    if (version == kGroupVersion)
        ar >> spareFlag_;
}

CArchive& operator>>(CArchive& ar, std::unique_ptr<vdContourGroup>& group)
{
    group = ar.ReadOwned<vdContourGroup>();
    return ar;
}

int vdContourGroup::ClosedCount() const
{
    return static_cast<int>(std::count_if(contours_.begin(), contours_.end(), [](const vdContour* c) {
        return c->IsClosed();
    }));
}

int vdContourGroup::OpenCount() const
{
    return Count() - ClosedCount();
}

bool vdContourGroup::ContainsBeziers() const
{
    return std::any_of(contours_.begin(), contours_.end(), [](const vdContour* c) { return c->ContainsBeziers(); });
}

double vdContourGroup::GetLength() const
{
    double length = 0.0;
    for (const vdContour* c : contours_)
        length += c->Length();
    return length;
}

void vdContourGroup::MergeBoundingBox(geBox2& box) const
{
    for (const vdContour* c : contours_)
        box.Merge(c->BoundingBox2D());
}

geBox2 vdContourGroup::BoundingBox2D() const
{
    geBox2 box;
    MergeBoundingBox(box);
    return box;
}

geBox3 vdContourGroup::BoundingBox3D() const
{
    geBox3 box;
    for (const vdContour* c : contours_)
        box.Merge(c->BoundingBox3D());
    return box;
}

gePoint2 vdContourGroup::FarReferencePoint() const
{
    const geBox2 box = BoundingBox2D();
    if (box.IsEmpty())
        return {};
    // The top right corner moved out by the size of the box: a box from (2, 1) to (10, 5) gives
    // (18, 9).
    return {2.0 * box.maxX - box.minX, 2.0 * box.maxY - box.minY};
}

// Takes the contour only when it returns true. A borrowing group refuses before touching the
// pointer, so the contour stays with the caller. Null and empty contours count as success, and an
// empty one is freed.
bool vdContourGroup::Store(std::unique_ptr<vdContour>&& contour, bool atHead)
{
    if (!ownsContours_)
        return false;
    if (!contour)
        return true;
    if (contour->IsEmpty()) {
        contour.reset();
        return true;
    }
    if (atHead)
        contours_.push_front(contour.release());
    else
        contours_.push_back(contour.release());
    return true;
}

// The counterpart of Store for borrowing groups. An empty contour is left out but not freed,
// because it still belongs to the caller, who must keep every borrowed contour alive while the
// group uses it.
bool vdContourGroup::Keep(vdContour* contour, bool atHead)
{
    if (ownsContours_)
        return false;
    if (!contour || contour->IsEmpty())
        return true;
    if (atHead)
        contours_.push_front(contour);
    else
        contours_.push_back(contour);
    return true;
}

bool vdContourGroup::AddHead(std::unique_ptr<vdContour>&& contour)
{
    return Store(std::move(contour), true);
}

bool vdContourGroup::AddTail(std::unique_ptr<vdContour>&& contour)
{
    return Store(std::move(contour), false);
}

bool vdContourGroup::BorrowHead(vdContour* contour)
{
    return Keep(contour, true);
}

bool vdContourGroup::BorrowTail(vdContour* contour)
{
    return Keep(contour, false);
}

std::unique_ptr<vdContour> vdContourGroup::RemoveHead()
{
    if (contours_.empty())
        return nullptr;
    return RemoveAt(contours_.begin());
}

std::unique_ptr<vdContour> vdContourGroup::RemoveTail()
{
    if (contours_.empty())
        return nullptr;
    return RemoveAt(std::prev(contours_.end()));
}

// The position must point at a contour and is no longer valid afterwards. A borrowing group
// returns null although the contour has left the list, so null does not mean that nothing was
// removed.
std::unique_ptr<vdContour> vdContourGroup::RemoveAt(Position position)
{
    vdContour* c = *position;
    contours_.erase(position);
    return ownsContours_ ? std::unique_ptr<vdContour>(c) : nullptr;
}

vdContour* vdContourGroup::GetPrev(Position& position)
{
    vdContour* c = *position;
    // The end position marks that the walk is over, since stepping back from the first contour is
    // not defined. The position passed in must not be the end itself.
    position = position == contours_.begin() ? contours_.end() : std::prev(position);
    return c;
}

// Asks about each contour once, in list order, and returns how many went. The question may change
// the contour, as the tidying callers do, because it is answered before the contour is discarded.
template <class Predicate>
int vdContourGroup::DropIf(Predicate drop)
{
    int dropped = 0;
    for (Position p = contours_.begin(); p != contours_.end();) {
        if (drop(**p)) {
            Discard(*p);
            p = contours_.erase(p);
            ++dropped;
        } else {
            ++p;
        }
    }
    return dropped;
}

void vdContourGroup::Reverse()
{
    for (vdContour* c : contours_)
        c->Reverse();
}

bool vdContourGroup::Transform(const geMatrix3& m)
{
    // Stops at the first contour that fails; those before it stay transformed.
    for (vdContour* c : contours_)
        if (!c->Transform(m))
            return false;
    return true;
}

void vdContourGroup::SetZHeight(double z)
{
    for (vdContour* c : contours_)
        c->SetZHeight(z);
}

void vdContourGroup::OffsetInZ(double dz)
{
    for (vdContour* c : contours_)
        c->OffsetInZ(dz);
}

void vdContourGroup::SetTolerance(double tolerance)
{
    if (!(tolerance > 0.0))
        return;
    for (vdContour* c : contours_)
        c->SetTolerance(tolerance);
}

void vdContourGroup::CloseAll()
{
    for (vdContour* c : contours_)
        c->CloseByMidpoint(0.0);
}

void vdContourGroup::TidyAll()
{
    for (vdContour* c : contours_)
        c->Tidy();
}

bool vdContourGroup::Smash(double tolerance, bool keepArcs)
{
    // Also refuses a tolerance that is not a number. True says that the tolerance was usable, not
    // that a contour had Beziers to replace.
    if (!(tolerance > 0.0))
        return false;
    for (vdContour* c : contours_)
        if (c->ContainsBeziers())
            c->Smash(tolerance, keepArcs);
    return true;
}

bool vdContourGroup::MakeOffsetsSquare(double radius, bool sameTurn, double maxReach, double)
{
    for (vdContour* c : contours_)
        if (c->ContainsArcs())
            c->MakeOffsetsSquare(radius, sameTurn, maxReach);
    return true;
}

int vdContourGroup::RemoveDegenerateCarvePieces()
{
    return DropIf([](const vdContour& c) { return c.IsDegenerateCarvePiece(); });
}

void vdContourGroup::TidyCarvePaths(double x)
{
    // The answer is turned round: a contour goes when its own tidying returns false.
    DropIf([x](vdContour& c) { return !c.TidyCarvePath(x); });
}

bool vdContourGroup::LiftZeroRunsAll(double height)
{
    DropIf([height](vdContour& c) {
        // Removing loops can use up a closed contour, so emptiness is checked before the lift and
        // once more after it.
        if (c.IsClosed())
            c.RemoveZeroLoops();
        if (c.IsEmpty())
            return true;
        c.LiftZeroRuns(height);
        return c.IsEmpty();
    });
    return true;
}

int vdContourGroup::DeleteOpenVectors()
{
    return DropIf([](const vdContour& c) { return !c.IsClosed() || c.Area() < kMinClosedArea; });
}

// Sorts the contours by the distance of their lowest point from one common far point, so that
// repeats lie close together and each contour is compared with a few neighbours instead of the
// whole group. Candidates must then agree in lowest point, box corners and centre of gravity.
// Nothing is removed until all comparisons are done.
int vdContourGroup::RemoveDuplicates(double tolerance)
{
    if (contours_.size() < 2)
        return 0;
    const gePoint2 reference = FarReferencePoint();
    if (reference.IsInvalid())
        return 0;
    struct Record {
        Position position;
        gePoint2 lowest;
        gePoint2 centre;
        bool centreKnown = false;
        double key = 0.0;
        bool duplicate = false;
    };
    std::vector<Record> records;
    try {
        records.reserve(contours_.size());
        for (Position p = contours_.begin(); p != contours_.end(); ++p) {
            Record r;
            r.position = p;
            r.lowest = (*p)->GetLowestPoint();
            r.key = std::sqrt(DistBetweenPointsSq(r.lowest, reference));
            records.push_back(r);
        }
    } catch (const std::bad_alloc&) {
        // Without memory for the records the group stays as it is.
        return 0;
    }
    // Stable, so that of repeats with equal keys the earlier one stays.
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.key < b.key; });
    // Worked out on first use and kept, since only pairs that agree in lowest point and box need
    // it.
    auto centre = [](Record& r) {
        if (!r.centreKnown) {
            r.centre = (*r.position)->CentreOfGravity();
            r.centreKnown = true;
        }
        return r.centre;
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        Record& a = records[i];
        // A contour already marked is not compared any further, so repeats do not chain: of three
        // copies in steps of 0.008 with a tolerance of 0.01, the middle one goes and the outer two
        // stay.
        if (a.duplicate)
            continue;
        const geBox2 boxA = (*a.position)->BoundingBox2D();
        // Two lowest points a distance d apart have keys that differ by at most d, so the search
        // can stop a little above the tolerance. With a key of 5.00 and a tolerance of 0.01 it
        // ends after 5.02.
        for (std::size_t j = i + 1; j < records.size() && records[j].key <= a.key + 2.0 * tolerance; ++j) {
            Record& b = records[j];
            if (b.duplicate || !a.lowest.IsCoincident(b.lowest, tolerance))
                continue;
            const geBox2 boxB = (*b.position)->BoundingBox2D();
            if (!boxA.BLC().IsCoincident(boxB.BLC(), tolerance) || !boxA.TRC().IsCoincident(boxB.TRC(), tolerance))
                continue;
            if (centre(a).IsCoincident(centre(b), 2.0 * tolerance))
                b.duplicate = true;
        }
    }
    int removed = 0;
    for (const Record& r : records) {
        if (!r.duplicate)
            continue;
        // Erasing from a list leaves the other positions valid, so the remaining records can still
        // be used.
        Discard(*r.position);
        contours_.erase(r.position);
        ++removed;
    }
    return removed;
}

std::unique_ptr<vdContourGroup> vdContourGroup::Clone() const
{
    return CopyEach(contours_, [](const vdContour& c) { return c.Clone(); });
}

std::unique_ptr<vdContourGroup> vdContourGroup::TransformedClone(const geMatrix3& m) const
{
    return CopyEach(contours_, [&m](const vdContour& c) { return c.TransformedClone(m); });
}

std::unique_ptr<vdContourGroup> vdContourGroup::CreateTolerancedCopy(double tolerance) const
{
    if (!(tolerance > 0.0) || contours_.empty())
        return nullptr;
    std::unique_ptr<vdContourGroup> copy =
        CopyEach(contours_, [tolerance](const vdContour& c) { return c.CreateTolerancedCopy(tolerance); });
    // A group in which no contour is left counts as a failed copy, so callers get either null or
    // something to work with.
    if (!copy || copy->IsEmpty())
        return nullptr;
    return copy;
}

// Gives this group the contours that CreateTolerancedCopy would put in a new one, changing them in
// place where their spans allow it. False leaves the group as it was. A borrowing group is refused
// because replaced contours are deleted and the copies need an owner.
bool vdContourGroup::BecomeTolerancedCopy(double tolerance)
{
    if (!ownsContours_ || !(tolerance > 0.0) || contours_.empty())
        return false;
    // Every contour is settled before any changes, since a contour whose
    // copy fails leaves the whole group as it was. A contour that cannot
    // change in place takes its copy; one with neither runs nor copy goes.
    struct Plan {
        std::size_t runs = 0;
        std::unique_ptr<vdContour> copy;
    };
    std::vector<Plan> plans(contours_.size());
    std::vector<vdContour::ConstPosition> runLasts;
    std::size_t spans = 0;
    for (const vdContour* c : contours_)
        spans += static_cast<std::size_t>(c->GetSpanCount());
    // Each span ends at most one run, so the number of spans is room enough for all runs.
    runLasts.reserve(spans);
    bool anyLeft = false;
    auto plan = plans.begin();
    for (const vdContour* c : contours_) {
        if (!c->IsEmpty()) {
            const std::size_t before = runLasts.size();
            if (c->PlanTolerancedCopy(tolerance, runLasts)) {
                // The runs of all contours share one vector, and each plan keeps only its number
                // of them.
                plan->runs = runLasts.size() - before;
            } else {
                plan->copy = c->CreateTolerancedCopy(tolerance);
                if (!plan->copy)
                    return false;
                if (plan->copy->IsEmpty())
                    plan->copy.reset();
            }
            anyLeft = anyLeft || plan->runs > 0 || plan->copy;
        }
        ++plan;
    }
    if (!anyLeft)
        return false;
    // Walks the shared runs in the order they were planned: contours with 2, 0 and 3 runs use
    // entries 0 and 1, none, and 2 to 4.
    const vdContour::ConstPosition* runs = runLasts.data();
    plan = plans.begin();
    for (Position p = contours_.begin(); p != contours_.end(); ++plan) {
        if (plan->runs > 0) {
            (*p)->BecomeTolerancedCopy({runs, plan->runs});
            runs += plan->runs;
            ++p;
        } else if (plan->copy) {
            Discard(*p);
            *p = plan->copy.release();
            ++p;
        } else {
            Discard(*p);
            p = contours_.erase(p);
        }
    }
    // A new group's flag.
    spareFlag_ = true;
    return true;
}

bool vdContourGroup::AppendGroup(std::unique_ptr<vdContourGroup>&& other)
{
    // Both groups must treat ownership alike, or contours would be deleted by a group that only
    // borrowed them or by nobody. A refused group stays with the caller.
    if (!other || other.get() == this || other->ownsContours_ != ownsContours_)
        return false;
    std::unique_ptr<vdContourGroup> taken = std::move(other);
    for (vdContour* c : taken->contours_) {
        if (!c)
            continue;
        if (c->IsEmpty())
            Discard(c);
        else
            contours_.push_back(c);
    }
    // The contours belong to this group now. Were they still listed, the other group would delete
    // them as it goes out of scope.
    taken->contours_.clear();
    return true;
}

bool vdContourGroup::MoveContoursFrom(vdContourGroup& other)
{
    if (&other == this || other.ownsContours_ != ownsContours_)
        return false;
    // Moves the list nodes themselves, so positions taken in the other group stay valid and now
    // belong to this one. Unlike AppendGroup it does not look for empty contours.
    contours_.splice(contours_.end(), other.contours_);
    return true;
}

bool vdContourGroup::Reorder(const std::vector<vdContour*>& order)
{
    if (order.size() != contours_.size())
        return false;
    // Each contour of the order once, and each one of the group: both
    // sorted, the order without repeats and every one found in the group.
    std::vector<const vdContour*> present(contours_.begin(), contours_.end());
    std::vector<const vdContour*> asked(order.begin(), order.end());
    // Comparing unrelated pointers with a plain less-than has no guaranteed order, while std::less
    // has one.
    const std::less<const vdContour*> before;
    std::sort(present.begin(), present.end(), before);
    std::sort(asked.begin(), asked.end(), before);
    // With equal sizes these two tests prove the same set. For a group of A, B and C, the order A,
    // A, B fails on the repeat and A, B, D on the stranger.
    if (std::adjacent_find(asked.begin(), asked.end()) != asked.end() ||
        !std::includes(present.begin(), present.end(), asked.begin(), asked.end(), before))
        return false;
    // Only pointers are rearranged and no contour is deleted, but positions taken earlier can no
    // longer be relied on.
    contours_.assign(order.begin(), order.end());
    return true;
}

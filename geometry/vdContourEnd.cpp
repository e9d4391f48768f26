/*
 * Keeps pairs of records for the two ends of open contour pieces, tests whether two ends can meet,
 * and merges their pieces. Both records of a pair point at the same piece, so whatever takes,
 * frees or joins it has to update the partner as well. Set is called for the start record first
 * and then for the end record, which links the two. After a join the outer records of the two
 * pieces become the new pair.
 */
#include "geometry/vdContourEnd.h"

#include "geometry/vdContour.h"
#include "geometry/veGuidCollector.h"
#include "util/GuidFunctions.h"

#include <utility>

namespace {
// Two pieces whose directions at the joint sum to less than this would run
// straight back along each other.
constexpr double kReversalSq = 1e-9;

const vdSpan* EndSpan(const vdContourEnd& end)
{
    if (!end.contour)
        return nullptr;
    return end.endKind == vdContourEnd::kStart ? end.contour->GetFirstSpan() : end.contour->GetLastSpan();
}

// Needs a record whose piece has a span; CanJoin makes sure of that before it asks.
geVector2 Direction(const vdContourEnd& end)
{
    const vdSpan* span = EndSpan(end);
    return end.endKind == vdContourEnd::kStart ? span->StartVector(true) : span->EndVector(true);
}
} // namespace

void vdContourEnd::Set(vdContour* piece, const gePoint3& reference, vdContourEnd* partnerEnd)
{
    contour = piece;
    if (partnerEnd) {
        endKind = kEnd;
        partner = partnerEnd;
        partnerEnd->partner = this;
    } else {
        endKind = kStart;
        partner = nullptr;
    }
    // GetPoint reads the piece and the kind, so both have to be set before the distance is
    // measured.
    distance = (GetPoint() - reference).Length();
    guid = piece ? piece->Guid() : GUID{};
}

gePoint3 vdContourEnd::GetPoint() const
{
    if (!contour)
        return {};
    if (endKind == kStart)
        return contour->StartPoint3D();
    if (endKind == kEnd)
        return contour->EndPoint3D();
    // A joined or closed record has no loose end to report, even when it still holds a piece.
    return {};
}

std::unique_ptr<vdContour> vdContourEnd::TakeContour()
{
    std::unique_ptr<vdContour> piece(contour);
    contour = nullptr;
    if (partner)
        partner->contour = nullptr;
    return piece;
}

void vdContourEnd::DeleteContour()
{
    delete contour;
    contour = nullptr;
    if (partner) {
        partner->contour = nullptr;
        partner->partner = nullptr;
    }
}

bool vdContourEnd::CanJoin(const vdContourEnd& other, double tolerance, const vdJoinRules& rules,
                           double* distanceSq) const
{
    if (endKind == kJoined || endKind == kClosedStart || !contour || !other.contour)
        return false;
    if (other.endKind != kStart && other.endKind != kEnd)
        return false;
    if (!rules.likeEnds && endKind == other.endKind)
        return false;
    const vdSpan* mine = EndSpan(*this);
    const vdSpan* theirs = EndSpan(other);
    if (!mine || !theirs)
        return false;
    // Types 3 and 4 join only with each other: a 3 against another 3 is refused here just as a 3
    // against a 1 is.
    if (mine->Type() == 4 && theirs->Type() != 3)
        return false;
    if (mine->Type() == 3 && theirs->Type() != 4)
        return false;
    const gePoint3 p = GetPoint(), q = other.GetPoint();
    if (!p.IsCoincident(q, tolerance))
        return false;
    if (!rules.skipTangentTest) {
        const geVector2 s = Direction(*this);
        geVector2 t = Direction(other);
        // With two like ends one piece will be reversed, so its direction counts the other way
        // round. Two ends that both arrive along (1, 0) then sum to zero and are refused, since
        // the joined path would turn straight back.
        if (endKind == other.endKind)
            t = -t;
        if ((s + t).LengthSq() < kReversalSq)
            return false;
    }
    if (distanceSq)
        *distanceSq = (p - q).LengthSq();
    return true;
}

bool vdContourEnd::Join(vdContourEnd& first, vdContourEnd& second, veGuidCollector* collector)
{
    vdContourEnd* a = &first;
    vdContourEnd* b = &second;
    if (!a->contour || !b->contour || a->contour == b->contour)
        return false;
    if (a->endKind == kStart && b->endKind == kEnd) {
        // Only the local pointers change places, so that a is the end that gets extended and b the
        // start that follows it.
        std::swap(a, b);
    } else if (a->endKind == kStart && b->endKind == kStart) {
        if (!a->contour->Reverse())
            return false;
        // Reversing the piece turns its start into its end, so both of its records change kind
        // together.
        if (a->partner)
            std::swap(a->endKind, a->partner->endKind);
    } else if (a->endKind == kEnd && b->endKind == kEnd) {
        if (!b->contour->Reverse())
            return false;
        if (b->partner)
            std::swap(b->endKind, b->partner->endKind);
    }
    if (a->endKind != kEnd || b->endKind != kStart)
        return false;
    vdContour* joined = a->contour;
    if (collector && !dz::util::IsNilUuid(b->contour->Guid()))
        collector->AddGuid(b->contour->Guid());
    std::unique_ptr<vdContour> consumed(b->contour);
    if (!joined->AppendContour(std::move(consumed))) {
        // Refused: the piece stays with its records.
        return false;
    }
    // The outer ends are now a's partner and b's partner. Joining end E1 of piece P to start S2 of
    // piece Q leaves S1 and E2 as partners, both holding P, while E1 and S2 hold nothing and point
    // at each other.
    vdContourEnd* bFar = b->partner;
    vdContourEnd* aStart = a->partner;
    a->contour = b->contour = nullptr;
    a->endKind = b->endKind = kJoined;
    a->partner = b;
    b->partner = a;
    if (bFar)
        bFar->contour = joined;
    if (aStart)
        aStart->partner = bFar;
    if (bFar)
        bFar->partner = aStart;
    // A closed piece has no free end left. Its start record alone keeps holding it, so the piece
    // is found once and not twice.
    if (joined->IsClosed()) {
        if (aStart)
            aStart->endKind = kClosedStart;
        if (bFar) {
            bFar->endKind = kJoined;
            bFar->contour = nullptr;
        }
    }
    return true;
}

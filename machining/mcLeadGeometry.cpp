// The lead geometry of mcLeadData: linear and circular leads built outward
// from a contour's start (lead-in) or end (lead-out), the overcut along the
// contour past its start, and the trimming of leads against the group.

#include "machining/mcLeadData.h"

#include "geometry/geMatrix3.h"
#include "geometry/vdArcSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdLineSpan.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace dz::geometry;

namespace {

constexpr double kPi = 3.14159265358979323846;
// A circular lead is at most a quarter of its circle.
constexpr double kMaxCircleShare = 0.25;
// The trimming samples a lead span at ninths and cuts at tenths.
constexpr int kSamples = 10;
// An overcut's last piece shorter than this many contour tolerances is
// left out.
constexpr double kShortestPieceTolerances = 10.0;
// best below this cuts the lead (999 means no crossing was found).
constexpr double kCutLimit = 1.01;

gePoint3 Lift(const gePoint2& p, double z)
{
    return gePoint3{p.x, p.y, z};
}

// The unit normal of a tangent: right of travel, or left with the side.
geVector2 SideNormal(const geVector2& tangent, bool side)
{
    geVector2 n = tangent.NormalTo();
    return side ? -n : n;
}

// The rotation of a linear lead for angles 0 <= a < 90; 90 and more, or
// below 0, keep the perpendicular lead.
bool LinearRotation(double angle, bool leadIn, bool side, double& degrees)
{
    // The angle is measured from the contour's tangent. At 30 the perpendicular lead turns by 60,
    // given as 300 when clockwise; at 0 it turns the full 90 and runs along the tangent. The test
    // is written so that a NaN angle also keeps the perpendicular.
    if (!(angle >= 0.0 && angle < 90.0))
        return false;
    const double turn = 90.0 - angle;
    // The turn carries the far end of a lead-in behind the contour's start and that of a lead-out
    // ahead of its end, in keeping with the direction of travel; hence the two turn opposite ways
    // on the same side.
    const bool clockwise = leadIn ? !side : side;
    degrees = clockwise ? 360.0 - turn : turn;
    return true;
}

std::unique_ptr<vdContour> SingleSpan(const vdContour& contour, std::unique_ptr<vdSpan> span)
{
    auto lead = std::make_unique<vdContour>(-1, contour.Tolerance());
    if (!lead->AppendSpan(std::move(span)))
        return nullptr;
    return lead;
}

} // namespace

// All or nothing: one contour that fails gives null for the whole group, and trimmed then stays
// false even if a lead was cut before the failure.
std::unique_ptr<vdContourGroup> mcLeadData::ApplyLeads(const vdContourGroup* group, bool side, bool* trimmed) const
{
    if (trimmed)
        *trimmed = false;
    if (!group || group->IsEmpty())
        return nullptr;
    if (!DoLeadIn && !DoLeadOut && !(OvercutDistance > 0.0))
        return group->Clone();
    bool anyTrimmed = false;
    auto result = std::make_unique<vdContourGroup>();
    for (const vdContour* contour : *group) {
        // Leads are tested against the group as passed in, so the leads of two contours are not
        // tested against each other.
        std::unique_ptr<vdContour> withLeads = ApplyLeadsToContour(*contour, *group, side, anyTrimmed);
        if (!withLeads)
            return nullptr;
        result->AddTail(std::move(withLeads));
    }
    if (trimmed)
        *trimmed = anyTrimmed;
    return result;
}

// Works out the pieces first, then joins them in cutting order: lead-in, contour, overcut,
// lead-out. A null piece is left out; a failed clone or join makes the whole contour fail.
std::unique_ptr<vdContour> mcLeadData::ApplyLeadsToContour(const vdContour& contour, const vdContourGroup& group,
                                                           bool side, bool& trimmed) const
{
    if (!contour.IsClosed())
        return contour.Clone();
    std::unique_ptr<vdContour> leadIn = MakeLeadIn(contour, group, side, trimmed);
    std::unique_ptr<vdContour> overcut = OvercutDistance > 0.0 ? MakeOvercut(contour) : nullptr;
    std::unique_ptr<vdContour> leadOut;
    if (DoLeadOut)
        leadOut = MakeLeadOut(contour, overcut ? *overcut : contour, group, side, trimmed);

    std::unique_ptr<vdContour> result = contour.Clone();
    if (!result)
        return nullptr;
    if (leadIn) {
        if (!leadIn->AppendContour(std::move(result)))
            return nullptr;
        result = std::move(leadIn);
    }
    for (std::unique_ptr<vdContour>* piece : {&overcut, &leadOut}) {
        if (*piece && !(*piece)->IsEmpty() && !result->AppendContour(std::move(*piece)))
            return nullptr;
    }
    return result;
}

std::unique_ptr<vdContour> mcLeadData::MakeLeadIn(const vdContour& contour, const vdContourGroup& group, bool side,
                                                  bool& trimmed) const
{
    if (!DoLeadIn || !(LeadLength > 0.0))
        return nullptr;
    std::unique_ptr<vdContour> lead;
    if (LeadType == kLinear)
        lead = MakeLinearLeadIn(contour, side);
    else if (LeadType == kCircular)
        lead = MakeCircularLeadIn(contour, side);
    if (!lead)
        return nullptr;
    lead = TrimLead(std::move(lead), contour, group, side, trimmed);
    if (!lead || lead->IsEmpty())
        return nullptr;
    // The lead was built from the contour outward so that trimming takes off its far end; turned
    // round, it now ends on the contour.
    lead->Reverse();
    return lead;
}

std::unique_ptr<vdContour> mcLeadData::MakeLeadOut(const vdContour& contour, const vdContour& from,
                                                   const vdContourGroup& group, bool side, bool& trimmed) const
{
    std::unique_ptr<vdContour> lead;
    if (LeadType == kLinear)
        lead = MakeLinearLeadOut(from, side);
    else if (LeadType == kCircular)
        lead = MakeCircularLeadOut(from, side);
    if (!lead)
        return nullptr;
    // The lead is tested against the contour itself, not the overcut it may start from, because
    // TrimLead finds the contour in the group by its address.
    lead = TrimLead(std::move(lead), contour, group, side, trimmed);
    if (!lead || lead->IsEmpty())
        return nullptr;
    return lead;
}

std::unique_ptr<vdContour> mcLeadData::MakeLinearLeadIn(const vdContour& contour, bool side) const
{
    const vdSpan* first = contour.GetFirstSpan();
    if (!first || !(LeadLength > 0.0))
        return nullptr;
    const geVector2 n = SideNormal(first->StartVector(true), side);
    const gePoint2 p = first->Start().XY();
    // The normal has length 1 and the rotation is about p, so the lead stays LeadLength long at
    // every angle.
    gePoint2 q = p + LeadLength * n;
    double degrees = 0.0;
    if (LinearRotation(LinearAngle, true, side, degrees))
        q = RotationMatrix2D(p, degrees) * q;
    const double z = first->Start().z;
    return SingleSpan(contour, std::make_unique<vdLineSpan>(Lift(p, z), Lift(q, z),
                                                            ToTypeWord(vdSpanType::LeadInLine)));
}

std::unique_ptr<vdContour> mcLeadData::MakeLinearLeadOut(const vdContour& contour, bool side) const
{
    const vdSpan* last = contour.GetLastSpan();
    if (!last || !(LeadLength > 0.0))
        return nullptr;
    const geVector2 n = SideNormal(last->EndVector(true), side);
    const gePoint2 p = last->End().XY();
    gePoint2 q = p + LeadLength * n;
    double degrees = 0.0;
    if (LinearRotation(LinearAngle, false, side, degrees))
        q = RotationMatrix2D(p, degrees) * q;
    const double z = last->End().z;
    return SingleSpan(contour, std::make_unique<vdLineSpan>(Lift(p, z), Lift(q, z),
                                                            ToTypeWord(vdSpanType::LeadOutLine)));
}

std::unique_ptr<vdContour> mcLeadData::MakeCircularLeadIn(const vdContour& contour, bool side) const
{
    const vdSpan* first = contour.GetFirstSpan();
    if (!first || !(LeadLength > 0.0) || !(CircularRadius > 0.0))
        return nullptr;
    const geVector2 n = SideNormal(first->StartVector(true), side);
    const gePoint2 p = first->Start().XY();
    const gePoint2 c = p + CircularRadius * n;
    // The part of the full circle that LeadLength covers: 25 on a radius of 50 gives 0.0796, a
    // sweep of about 28.6 degrees. A length of 100 would give 0.318 and is capped at 0.25, so that
    // lead is only about 78.5 long.
    const double share = std::min(LeadLength / (2.0 * kPi * CircularRadius), kMaxCircleShare);
    // Half the sweep, so one rotation of p gives the arc's middle point and a second gives its far
    // end. With the centre on the normal at p, the arc meets the contour along its tangent.
    const double half = share * 360.0 * 0.5 * (side ? -1.0 : 1.0);
    const geMatrix3 r = RotationMatrix2D(c, half);
    const gePoint2 m = r * p;
    const gePoint2 s = r * m;
    const double z = first->Start().z;
    return SingleSpan(contour, std::make_unique<vdArcSpan>(Lift(p, z), Lift(s, z), m,
                                                           ToTypeWord(vdSpanType::LeadInArc)));
}

std::unique_ptr<vdContour> mcLeadData::MakeCircularLeadOut(const vdContour& contour, bool side) const
{
    const vdSpan* last = contour.GetLastSpan();
    if (!last || !(LeadLength > 0.0) || !(CircularRadius > 0.0))
        return nullptr;
    const geVector2 n = SideNormal(last->EndVector(true), side);
    const gePoint2 p = last->End().XY();
    const gePoint2 c = p + CircularRadius * n;
    const double share = std::min(LeadLength / (2.0 * kPi * CircularRadius), kMaxCircleShare);
    // The sign is the reverse of the lead-in's, so the arc runs on ahead of the contour's end
    // instead of lying behind its start.
    const double half = share * 360.0 * 0.5 * (side ? 1.0 : -1.0);
    const geMatrix3 r = RotationMatrix2D(c, half);
    const gePoint2 m = r * p;
    const gePoint2 s = r * m;
    const double z = last->End().z;
    return SingleSpan(contour, std::make_unique<vdArcSpan>(Lift(p, z), Lift(s, z), m,
                                                           ToTypeWord(vdSpanType::LeadOutArc)));
}

// Copies the contour from its start until the overcut's length is used up: whole spans first, then
// part of one. With sides of 10 and an overcut of 25, two sides are cloned and the third is split
// at 0.5.
std::unique_ptr<vdContour> mcLeadData::MakeOvercut(const vdContour& contour) const
{
    if (!contour.IsClosed() || !(OvercutDistance > 0.0))
        return nullptr;
    // The overcut is at most one further lap.
    if (contour.Length() < OvercutDistance)
        return contour.Clone();
    const double tolerance = contour.Tolerance();
    auto overcut = std::make_unique<vdContour>(-1, tolerance);
    double total = 0.0;
    for (const auto& span : contour.Spans()) {
        const double length = span->GetLength(tolerance);
        if (total + length < OvercutDistance) {
            if (!overcut->AppendSpan(span->Clone()))
                return nullptr;
            total += length;
            continue;
        }
        const double remainder = OvercutDistance - total;
        // With a tolerance of 0.01, an overcut of 20.05 over sides of 10 stops after two sides,
        // since 0.05 is below 0.1.
        if (kShortestPieceTolerances * tolerance > remainder || !(length > 0.0))
            break;
        std::unique_ptr<vdSpan> first;
        std::unique_ptr<vdSpan> second;
        if (span->Split(std::clamp(remainder / length, 0.0, 1.0), first, second) && first
            && !overcut->AppendSpan(std::move(first)))
            return nullptr;
        break;
    }
    return overcut;
}

// Walks the lead from the contour outward and looks, for each contour of the group, for a change
// between inside and outside along the samples; the first span with a change is cut and those
// after it are dropped. The own contour must be the very object in the group, not a copy, since it
// is known by its address.
std::unique_ptr<vdContour> mcLeadData::TrimLead(std::unique_ptr<vdContour> lead, const vdContour& own,
                                                const vdContourGroup& group, bool side, bool& trimmed)
{
    if (!lead || lead->IsEmpty())
        return lead;
    int index = 0;
    for (const auto& span : lead->Spans()) {
        std::array<gePoint2, kSamples> samples;
        for (int k = 0; k < kSamples; ++k)
            samples[static_cast<std::size_t>(k)] = span->PointAtParameter(static_cast<double>(k) / (kSamples - 1));
        double best = 999.0;
        for (const vdContour* other : group) {
            // Only the lead's first span starts on its own contour; for later spans that contour
            // is tested like the others.
            const bool self = other == &own && index == 0;
            std::array<bool, kSamples> inside{};
            for (int k = 0; k < kSamples; ++k)
                inside[static_cast<std::size_t>(k)] = other->IsPointInside(samples[static_cast<std::size_t>(k)]);
            int s = 0;
            if (self) {
                const bool arcEnds = (own.GetFirstSpan() && own.GetFirstSpan()->IsArcType())
                                     || (own.GetLastSpan() && own.GetLastSpan()->IsArcType());
                // The first sample lies on the contour itself, where inside or outside is not
                // settled, so the comparison starts from sample 1. An arc lead on a contour that
                // begins or ends with an arc can part from it slowly and starts from sample 3.
                s = span->IsArcType() && arcEnds ? 3 : 1;
            }
            int crossing = -1;
            for (int k = s + 1; k < kSamples; ++k)
                if (inside[static_cast<std::size_t>(k)] != inside[static_cast<std::size_t>(s)]) {
                    crossing = k;
                    break;
                }
            if (crossing >= 0) {
                // With the first change at sample 4 (4/9 of the span), f is 0.3, just short of
                // sample 3 at 1/3, the last one before the change. The smallest f over the group
                // wins.
                const double f = (crossing - 1) / 10.0;
                if (f >= 0.0 && f < best)
                    best = f;
            } else if (self) {
                // Without a crossing the samples from s on agree, so sample 5 speaks for them. The
                // inside of an anticlockwise contour is on its left, so a lead on the right that
                // lies inside is dropped; a clockwise contour or the other side turns the test
                // round. Other contours get no such test, since an island's lead may rightly lie
                // inside the outer boundary.
                bool anticlockwise = own.GetSignedArea() >= 0.0;
                if (side)
                    anticlockwise = !anticlockwise;
                if (anticlockwise == inside[5]) {
                    trimmed = true;
                    return nullptr;
                }
            }
        }
        if (best < kCutLimit) {
            trimmed = true;
            // A cut at 0 in the first span leaves nothing, so the caller gets null as for a
            // dropped lead.
            return CutLead(*lead, index, best);
        }
        ++index;
    }
    return lead;
}

std::unique_ptr<vdContour> mcLeadData::CutLead(const vdContour& lead, int spanIndex, double fraction)
{
    if (lead.IsEmpty() || spanIndex < 0 || spanIndex >= lead.GetSpanCount())
        return nullptr;
    const double tolerance = lead.Tolerance();
    auto cut = std::make_unique<vdContour>(-1, tolerance);
    int index = 0;
    for (const auto& span : lead.Spans()) {
        if (index < spanIndex) {
            cut->AppendSpan(span->Clone());
            ++index;
            continue;
        }
        const double length = span->GetLength(tolerance);
        // One tolerance as a share of the span: 0.0004 for a length of 25 at 0.01. A cut this
        // close to either end is moved to that end, so no sliver is made; a span without length
        // gives 1 and is left out for fractions up to 1.
        const double near = length > 0.0 ? tolerance / length : 1.0;
        if (fraction <= near) {
            // Nothing of this span.
        } else if (fraction >= 1.0 - near) {
            cut->AppendSpan(span->Clone());
        } else {
            std::unique_ptr<vdSpan> first;
            std::unique_ptr<vdSpan> second;
            if (span->Split(fraction, first, second) && first)
                cut->AppendSpan(std::move(first));
        }
        break;
    }
    if (cut->IsEmpty())
        return nullptr;
    return cut;
}

/*
 * Holds the ramp settings, moves them between the record, a parameter list and a profile section,
 * and turns them into a plan for one step down. Lengths in the record are in document units, and
 * both stores carry a millimetre mark so that a read under the other units can convert. PlanRamp
 * first turns down cuts too small to ramp, then tries the lead-in, then chooses between a zig-zag
 * and a ramp that follows the contour. Planning can change the record, since an unusable angle is
 * replaced in it.
 */
#include "machining/mcRampingData.h"

#include "geometry/vdContour.h"
#include "machining/mcToolData.h"
#include "machining/mcToolpathParameterData.h"
#include "util/JobUnitLengths.h"
#include "util/MetricUnits.h"
#include "util/ProfileLengths.h"
#include "util/ProfileSettings.h"
#include "util/utParameterObject.h"

#include <algorithm>
#include <cmath>

using namespace dz::util;

namespace {

constexpr int kVersion = 1;
constexpr double kDefaultDistanceMM = 100.0;
// An angle that is no usable slope is replaced by this.
constexpr double kFallbackAngle = 45.0;
constexpr double kRadiansPerDegree = 0.017453292519943295;
// The zig-zag on a lead-in stays a little inside it.
constexpr double kLeadInShare = 0.95;
// A last zig-zag descent of at most this share of a full one is folded
// into the others.
constexpr double kRestShare = 0.1;

const QString kVersionKey = QStringLiteral("_mcrdVersion");
const QString kInMMKey = QStringLiteral("_mcrdInMM");
const QString kDoRamping = QStringLiteral("_mcrdDoRamping");
const QString kType = QStringLiteral("_mcrdRampingType");
const QString kConstraint = QStringLiteral("_mcrdRampingConstraint");
const QString kDistance = QStringLiteral("_mcrdRampingDistance");
const QString kAngle = QStringLiteral("_mcrdRampingAngle");
const QString kMaxDistance = QStringLiteral("_mcrdRampingAngleMaxDistance");
const QString kOnLeadIn = QStringLiteral("_mcrdRampOnLeadIn");

// 1 mm in the document's units: the shortest contour that is ramped.
double Unit()
{
    return IsMetricUnits() ? 1.0 : kInchPerMm;
}

} // namespace

mcRampingData::mcRampingData()
{
    const double distance = MillimetresInJobUnits(kDefaultDistanceMM);
    RampingDistance = distance;
    RampingAngleMaxDistance = distance;
}

bool mcRampingData::IsStoredIn(const utParameterObject* object)
{
    return object && object->Has(kVersionKey, utp_Int);
}

bool mcRampingData::ReadParameters(utParameterObject* object)
{
    if (!IsStoredIn(object))
        return false;
    if (object->GetInt(kVersionKey, kVersion, true) > kVersion)
        NewerVersion = true;
    DoRamping = object->GetBool(kDoRamping, DoRamping, true);
    RampingType = object->GetInt(kType, RampingType, true);
    RampingConstraint = object->GetInt(kConstraint, RampingConstraint, true);
    RampingDistance = object->GetDouble(kDistance, RampingDistance, true);
    RampingAngle = object->GetDouble(kAngle, RampingAngle, true);
    RampingAngleMaxDistance = object->GetDouble(kMaxDistance, RampingAngleMaxDistance, true);
    RampOnLeadIn = object->GetBool(kOnLeadIn, RampOnLeadIn, true);
    // Without a mark the lengths are taken to be in the document's own units, which leaves them
    // unscaled.
    const bool inMM = object->GetBool(kInMMKey, IsMetricUnits(), true);
    const double f = dz::machining::StoredLengthFactor(inMM, IsMetricUnits());
    // The angle is no length and stays as read. 100 stored in millimetres becomes about 3.937 in
    // an inch document.
    RampingDistance *= f;
    RampingAngleMaxDistance *= f;
    return true;
}

bool mcRampingData::WriteParameters(utParameterObject* object) const
{
    if (!object)
        return false;
    object->SetInt(kVersionKey, kVersion);
    // The lengths below go out as they stand, so the mark must name the units the document has at
    // this moment.
    object->SetBool(kInMMKey, IsMetricUnits());
    object->SetBool(kDoRamping, DoRamping);
    object->SetInt(kType, RampingType);
    object->SetInt(kConstraint, RampingConstraint);
    object->SetDouble(kDistance, RampingDistance);
    object->SetDouble(kAngle, RampingAngle);
    object->SetDouble(kMaxDistance, RampingAngleMaxDistance);
    object->SetBool(kOnLeadIn, RampOnLeadIn);
    return true;
}

void mcRampingData::SaveToRegistry(const QString& section) const
{
    if (section.isEmpty())
        return;
    WriteProfileIntValue(section, QStringLiteral("rampingVersion"), kVersion);
    WriteProfileBool(section, QStringLiteral("rampingInMM"), IsMetricUnits());
    WriteProfileBool(section, QStringLiteral("rampingDoRamping"), DoRamping);
    WriteProfileIntValue(section, QStringLiteral("rampingRampingType"), RampingType);
    WriteProfileIntValue(section, QStringLiteral("rampingRampingConstraint"), RampingConstraint);
    WriteProfileLength(section, QStringLiteral("rampingRampingDistance"), RampingDistance);
    WriteProfileDouble(section, QStringLiteral("rampingRampingAngle"), RampingAngle);
    WriteProfileLength(section, QStringLiteral("rampingRampingAngleMaxDistance"), RampingAngleMaxDistance);
    WriteProfileBool(section, QStringLiteral("rampingRampOnLeadIn"), RampOnLeadIn);
}

void mcRampingData::LoadFromRegistry(const QString& section)
{
    if (section.isEmpty())
        return;
    GetProfileIntValue(section, QStringLiteral("rampingVersion"), kVersion);
    DoRamping = GetProfileBool(section, QStringLiteral("rampingDoRamping"), DoRamping);
    RampingType = GetProfileIntValue(section, QStringLiteral("rampingRampingType"), RampingType);
    RampingConstraint = GetProfileIntValue(section, QStringLiteral("rampingRampingConstraint"), RampingConstraint);
    // Lengths written before each carried its own units mark take the
    // record's one mark.
    const bool inMM = GetProfileBool(section, QStringLiteral("rampingInMM"), true);
    RampingDistance = GetProfileLength(section, QStringLiteral("rampingRampingDistance"), RampingDistance, inMM);
    RampingAngle = GetProfileDouble(section, QStringLiteral("rampingRampingAngle"), RampingAngle);
    RampingAngleMaxDistance =
        GetProfileLength(section, QStringLiteral("rampingRampingAngleMaxDistance"), RampingAngleMaxDistance, inMM);
    RampOnLeadIn = GetProfileBool(section, QStringLiteral("rampingRampOnLeadIn"), RampOnLeadIn);
}

bool mcRampingData::RampsWholeContour() const
{
    // A zig-zag does not count here, nor does a smooth ramp by angle, even where PlanRamp ends up
    // limiting its length to the whole contour.
    return DoRamping
           && (RampingType == kSpiral
               || (RampingType == kSmooth && RampingConstraint == kByDistance && RampingDistance <= 0.0));
}

// The test is written as a negation so that NaN fails it too. The replacement is stored in
// RampingAngle, not just returned, so a later save writes 45.
double mcRampingData::UsableAngle()
{
    // tan 0 is no slope: 0 is out of range like any angle outside 1 to 89.
    if (!(RampingAngle > 0.0 && RampingAngle <= 89.0))
        RampingAngle = kFallbackAngle;
    return RampingAngle;
}

bool mcRampingData::PlanRamp(const vdContour& contour, double stepDepth, double tolerance, mcRampPlan& plan)
{
    plan = mcRampPlan{};
    const double length = contour.Length();
    const double d = stepDepth;
    // Contours under 1 mm and steps under 0.01 mm, in either unit system, are left to a plain
    // plunge.
    if (!DoRamping || length < Unit() || d < 0.01 * Unit())
        return false;

    // A lead-in wins over the distance and angle settings; where its length is 0, planning goes on
    // with the contour itself.
    if (RampOnLeadIn) {
        const double leadIn = contour.GetLeadInLength(tolerance);
        if (leadIn > 0.0) {
            if (RampingType == kZigZag) {
                // A lead-in of 10 gives legs of 9.5, run forth and back once.
                plan.length = kLeadInShare * leadIn;
                plan.zigZag = true;
                plan.count = 1;
            } else {
                plan.length = leadIn;
                plan.onLeadIn = true;
            }
            return true;
        }
    }

    // An open contour has no lap to carry on into, so smooth and spiral ramps become a zig-zag
    // there, the spiral over the full length.
    if (RampingType == kZigZag || !contour.IsClosed()) {
        plan.zigZag = true;
        plan.count = 1;
        if (RampingType == kSpiral) {
            plan.length = length;
        } else if (RampingConstraint == kByDistance) {
            plan.length = RampingDistance > 0.0 ? RampingDistance : length;
        } else {
            const double tangent = std::tan(UsableAngle() * kRadiansPerDegree);
            // Two legs share the step, so each descends half of it: a step of 5 at 20 degrees
            // gives legs of about 6.87.
            const double leg = 0.5 * d / tangent;
            const double m = RampingAngleMaxDistance;
            if (m <= 0.0 || leg <= m) {
                plan.length = leg;
            } else {
                plan.length = m;
                // Two legs of length m descend this much. With m = 2, 45 degrees and a step of 10
                // it is 4: two passes leave 2, more than 0.4, so a third is added. A step of 8.2
                // leaves 0.2 and stays at two passes, each leg then descending 2.05, slightly
                // steeper than the angle.
                const double perPass = 2.0 * m * tangent;
                int r = static_cast<int>(d / perPass);
                if (d - r * perPass > kRestShare * perPass)
                    ++r;
                plan.count = std::max(r, 1);
            }
        }
    } else {
        plan.zigZag = false;
        plan.count = 0;
        // By angle, one run takes the whole step: 5 at 20 degrees needs about 13.74, twice the
        // zig-zag leg.
        if (RampsWholeContour())
            plan.length = length;
        else if (RampingConstraint == kByAngle)
            plan.length = d / std::tan(UsableAngle() * kRadiansPerDegree);
        else
            plan.length = RampingDistance > 0.0 ? RampingDistance : length;
    }
    // A ramp cannot be longer than the contour. When this shortens a ramp by angle, the full step
    // is spread over less length and so descends more steeply.
    plan.length = std::min(plan.length, length);
    return true;
}

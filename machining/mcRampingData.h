#pragma once
// How the cutter descends to a new depth: instead of plunging straight
// down it ramps while it moves along the path, smoothly along a closed
// contour, forth and back (zig-zag), or as a spiral lap. The record keeps
// its values in a toolpath's parameter list ("_mcrd" keys) and in a form's
// profile section ("ramping" keys); PlanRamp tells the move writers how
// long a ramp is and whether it goes back and forth.

#include "platform/Export.h"

#include <QString>

class utParameterObject;
class vdContour;

// The ramp the writers make for one step down.
struct mcRampPlan {
    // The length of the ramp along the path.
    double length = 0.0;
    // Forth and back over the length `count` times, descending the step /
    // (2 count) on each leg; otherwise down the step over the length while
    // following the contour (count 0).
    bool zigZag = false;
    int count = 0;
    // The descent is spread over the contour's lead-in.
    bool onLeadIn = false;
};

class DZ_EXPORT mcRampingData {
public:
    enum Type { kSmooth = 0, kZigZag = 1, kSpiral = 2 };
    enum Constraint { kByDistance = 0, kByAngle = 1 };

    // Millimetre or inch defaults by the document units.
    mcRampingData();

    static bool IsStoredIn(const utParameterObject* object);
    // False for null or a list without "_mcrdVersion"; the lengths are
    // converted when the stored millimetre flag differs from the document's.
    bool ReadParameters(utParameterObject* object);
    bool WriteParameters(utParameterObject* object) const;
    void SaveToRegistry(const QString& section) const;
    void LoadFromRegistry(const QString& section);

    // Ramping on, and a spiral or a smooth ramp by a distance not above 0.
    bool RampsWholeContour() const;
    // The plan for a step of stepDepth on the contour; false when no ramp
    // is to be made (the caller plunges). An angle outside 0 to 89 (or 0,
    // which has no slope) becomes 45 in the record.
    bool PlanRamp(const vdContour& contour, double stepDepth, double tolerance, mcRampPlan& plan);

    bool DoRamping = false;
    int RampingType = kSmooth;
    int RampingConstraint = kByDistance;
    double RampingDistance = 100.0;
    double RampingAngle = 20.0;
    double RampingAngleMaxDistance = 100.0;
    bool RampOnLeadIn = false;
    // Set when a read met a version above 1; never cleared by reading.
    bool NewerVersion = false;

private:
    // The angle in the range PlanRamp works with (45 otherwise).
    double UsableAngle();
};

// Leads and ramps: the lead geometry with its trimming and the overcut, the
// ramp plans, and both records in a parameter list and a profile section.

#include "geometry/vdArcSpan.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "machining/mcLeadData.h"
#include "machining/mcRampingData.h"
#include "machining/mcToolpath.h"
#include "tests/support/TempFolder.h"
#include "ToolpathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Counter-clockwise from (x, y) along +x.
std::unique_ptr<vdContour> Square(double x, double y, double side = 10)
{
    // The corner (x, y) is both start and end, drawn as four spans with an explicit closing line.
    // The tests count on this: travel starts along +x and ends along -y, and the default length is
    // 40.
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AppendPoint(gePoint2{x, y});
    c->LineTo(gePoint2{x + side, y});
    c->LineTo(gePoint2{x + side, y + side});
    c->LineTo(gePoint2{x, y + side});
    c->LineTo(gePoint2{x, y});
    return c;
}

// Takes ownership of the contours. The callers fill a vector with push_back because a braced list
// would have to copy the unique_ptrs.
std::unique_ptr<vdContourGroup> GroupOf(std::vector<std::unique_ptr<vdContour>> contours)
{
    auto group = std::make_unique<vdContourGroup>();
    for (auto& c : contours)
        group->AddTail(std::move(c));
    return group;
}

// Switches on only the lead-in and leaves LeadType at its default, which has to be the straight
// lead. The angle is in degrees from the start tangent.
mcLeadData LinearLeadIn(double angle, double length = 5)
{
    mcLeadData leads;
    leads.DoLeadIn = true;
    leads.LeadLength = length;
    leads.LinearAngle = angle;
    return leads;
}

} // namespace

TEST(Leads, LinearLeadInAngles)
{
    struct Case {
        double angle;
        gePoint2 start;
    };
    // The lead starts at the corner minus the length times (cos, sin) of the angle: 45 degrees
    // gives 5 x 0.70711 = 3.5355 on both axes. 95 and -10 give the same start as 90, so an angle
    // outside the range is replaced by 90 and not by the nearest limit.
    const Case cases[] = {
        {90, {0, -5}},  // perpendicular, on the right of travel
        {0, {-5, 0}},   // along the start tangent
        {95, {0, -5}},
        {-10, {0, -5}},
        {45, {-3.5355339, -3.5355339}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        std::vector<std::unique_ptr<vdContour>> contours;
        contours.push_back(Square(0, 0));
        auto group = GroupOf(std::move(contours));
        // Starts as the opposite of the expected answer, so ApplyLeads must really write it; the
        // call for the left side below does the same with false.
        bool trimmed = true;
        auto result = LinearLeadIn(c.angle).ApplyLeads(group.get(), false, &trimmed);
        ASSERT_TRUE(result);
        EXPECT_FALSE(trimmed);
        const vdContour* withLead = result->GetHead();
        const vdSpan* lead = withLead->GetFirstSpan();
        EXPECT_EQ(lead->Type(), int(vdSpanType::LeadInLine));
        EXPECT_NEAR(lead->Start().x, c.start.x, 1e-6);
        EXPECT_NEAR(lead->Start().y, c.start.y, 1e-6);
        EXPECT_NEAR(lead->End().x, 0.0, 1e-9);
        // The four sides of the square plus the lead.
        EXPECT_EQ(withLead->GetSpanCount(), 5);
    }
    // The side flag puts the lead on the left: inside this square, where the
    // self check drops it.
    std::vector<std::unique_ptr<vdContour>> contours;
    contours.push_back(Square(0, 0));
    auto group = GroupOf(std::move(contours));
    bool trimmed = false;
    auto left = LinearLeadIn(90).ApplyLeads(group.get(), true, &trimmed);
    ASSERT_TRUE(left);
    EXPECT_TRUE(trimmed);
    // A dropped lead counts as trimmed, and the contour itself still comes back with its four
    // sides.
    EXPECT_EQ(left->GetHead()->GetSpanCount(), 4);
}

// The length of a circular lead is measured along the arc, so the sweep is length / radius: 10 /
// 50 = 0.2 radians. A length of 1000 would ask for 20 radians and is held to a quarter turn.
TEST(Leads, CircularLeadArcLength)
{
    std::vector<std::unique_ptr<vdContour>> contours;
    contours.push_back(Square(0, 0, 100));
    auto group = GroupOf(std::move(contours));
    mcLeadData leads;
    leads.DoLeadIn = true;
    leads.LeadType = mcLeadData::kCircular;
    leads.CircularRadius = 50;
    for (const auto& [length, sweep] : {std::pair{10.0, 10.0 / 50.0}, std::pair{1000.0, std::numbers::pi / 2}}) {
        SCOPED_TRACE(length);
        leads.LeadLength = length;
        bool trimmed = false;
        // The same group serves both lengths, since the leads go on a new group and the source
        // keeps its four sides.
        auto result = leads.ApplyLeads(group.get(), false, &trimmed);
        ASSERT_TRUE(result);
        const auto* arc = dynamic_cast<const vdArcSpan*>(result->GetHead()->GetFirstSpan());
        ASSERT_TRUE(arc);
        EXPECT_EQ(arc->Type(), int(vdSpanType::LeadInArc));
        double radius = 0;
        EXPECT_NEAR(arc->CalculateArcAngleInRadians(&radius, nullptr), sweep, 1e-9);
        // Limiting the sweep must not change the radius, so this holds for the capped arc too.
        EXPECT_NEAR(radius, 50.0, 1e-9);
        // It arrives at the start along the start tangent (+x).
        const geVector2 arrival = arc->EndVector(true);
        EXPECT_NEAR(arrival.x, 1.0, 1e-9);
    }
}

TEST(Leads, LeadIsCutBeforeANeighbourAndOvercutsRunAlong)
{
    std::vector<std::unique_ptr<vdContour>> contours;
    contours.push_back(Square(0, 0));
    // The neighbour covers x -1 to 1 and y -4 to -2, across the lead that runs from (0, -5) up to
    // (0, 0). Reversed, it runs clockwise.
    contours.push_back(Square(-1, -4, 2));  // a neighbour across the lead
    contours.back()->Reverse();
    auto group = GroupOf(std::move(contours));
    bool trimmed = false;
    auto cut = LinearLeadIn(90).ApplyLeads(group.get(), false, &trimmed);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(trimmed);
    // Samples at ninths; the first inside the neighbour is the fourth
    // (y -2.22), so the lead keeps 3/10 of its length.
    const vdSpan* lead = cut->GetHead()->GetFirstSpan();
    // The third sample, at y -1.67, is still outside the neighbour and the fourth is inside; 3/10
    // of 5 is 1.5, which ends the lead 0.5 before the neighbour's edge at -2.
    EXPECT_NEAR(lead->Start().y, -1.5, 1e-9);

    // No lead is switched on here: an overcut distance above zero is enough to change the contour.
    mcLeadData overcut;
    struct Case {
        double distance;
        int spans;
        double length;
    };
    // The square is 40 long with sides of 10. An overcut of 50 is held to one more lap, 4 + 4
    // spans and 80 long; 15 adds a whole side and 5 of the next. For 10.005 the rest of 0.005 is
    // below ten times the contour's tolerance of 0.001 and is left out, giving 50.
    const Case cases[] = {
        {50, 8, 80},       // longer than the contour: the whole contour again
        {15, 6, 55},       // one span and half of the next
        {10.005, 5, 50},   // the last piece is shorter than ten tolerances
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        overcut.OvercutDistance = c.distance;
        std::vector<std::unique_ptr<vdContour>> one;
        one.push_back(Square(0, 0));
        auto g = GroupOf(std::move(one));
        auto result = overcut.ApplyLeads(g.get(), false, nullptr);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->GetHead()->GetSpanCount(), c.spans);
        EXPECT_NEAR(result->GetHead()->Length(), c.length, 1e-6);
    }
}

// With an overcut the cutter is last at the overcut's end, half way up the
// square's second side: the lead-out must leave from there, not from the
// contour's own end back at the first corner.
TEST(Leads, LeadOutAfterAnOvercutLeavesFromTheOvercutsEnd)
{
    std::vector<std::unique_ptr<vdContour>> one;
    one.push_back(Square(0, 0));
    auto group = GroupOf(std::move(one));
    mcLeadData leads;
    leads.DoLeadOut = true;
    leads.LeadLength = 5;
    leads.LinearAngle = 90;
    // An overcut of 15 runs along the first side, 10 long, and 5 up the second, so the path ends
    // at (10, 5), heading along +y.
    leads.OvercutDistance = 15;
    auto result = leads.ApplyLeads(group.get(), false, nullptr);
    ASSERT_TRUE(result);
    const vdContour& path = *result->GetHead();
    const vdSpan* out = path.GetLastSpan();
    ASSERT_EQ(out->Type(), int(vdSpanType::LeadOutLine));
    EXPECT_NEAR(out->Start().x, 10.0, 1e-9);
    EXPECT_NEAR(out->Start().y, 5.0, 1e-9);
    // Square to the second side (+y), on the right of travel: outside.
    EXPECT_NEAR(out->End().x, 15.0, 1e-9);
    EXPECT_NEAR(out->End().y, 5.0, 1e-9);
    // The contour, the overcut and the lead-out add up to 60, so each is there once and at its
    // full length.
    EXPECT_NEAR(path.Length(), 40 + 15 + 5, 1e-6);
}

TEST(Leads, OpenContoursAndNoLeadsAtAll)
{
    auto open = std::make_unique<vdContour>(-1, 0.001);
    open->AppendPoint(gePoint2{0, 0});
    open->LineTo(gePoint2{10, 0});
    std::vector<std::unique_ptr<vdContour>> contours;
    contours.push_back(std::move(open));
    auto group = GroupOf(std::move(contours));
    // Lead-in, lead-out and overcut are all asked for, yet the open line comes back with its
    // single span: none of them is applied to an open contour.
    mcLeadData leads = LinearLeadIn(90);
    leads.DoLeadOut = true;
    leads.OvercutDistance = 5;
    auto result = leads.ApplyLeads(group.get(), false, nullptr);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->GetHead()->GetSpanCount(), 1);

    // No group and an empty group both give null, which a caller must check before using the
    // result.
    EXPECT_EQ(leads.ApplyLeads(nullptr, false, nullptr), nullptr);
    vdContourGroup empty;
    EXPECT_EQ(leads.ApplyLeads(&empty, false, nullptr), nullptr);
    // With nothing switched on the result is still a new group with contours of its own, so the
    // caller may change or destroy it without touching the source.
    mcLeadData none;
    auto clone = none.ApplyLeads(group.get(), false, nullptr);
    ASSERT_TRUE(clone);
    EXPECT_NE(clone->GetHead(), group->GetHead());
}

// For a lead-out the angle is measured from the end tangent: at 0 the line simply goes on from (0,
// 0) in the last direction of travel, down to (0, -5).
TEST(Leads, LeadOutLeavesAlongTheEndTangent)
{
    std::vector<std::unique_ptr<vdContour>> contours;
    contours.push_back(Square(0, 0));
    auto group = GroupOf(std::move(contours));
    mcLeadData leads;
    leads.DoLeadOut = true;
    leads.LeadLength = 5;
    leads.LinearAngle = 0;
    auto result = leads.ApplyLeads(group.get(), false, nullptr);
    ASSERT_TRUE(result);
    const vdSpan* out = result->GetHead()->GetLastSpan();
    EXPECT_EQ(out->Type(), int(vdSpanType::LeadOutLine));
    // The square ends coming down its left side (-y).
    EXPECT_NEAR(out->End().x, 0.0, 1e-9);
    EXPECT_NEAR(out->End().y, -5.0, 1e-9);
}

TEST(Ramps, Plans)
{
    // The cases below hold plain pointers to these three contours, which must therefore live to
    // the end of the loop.
    auto closed = Square(0, 0);  // 40 long
    auto open = std::make_unique<vdContour>(-1, 0.001);
    open->AppendPoint(gePoint2{0, 0});
    open->LineTo(gePoint2{30, 0});
    auto tiny = std::make_unique<vdContour>(-1, 0.001);
    tiny->AppendPoint(gePoint2{0, 0});
    tiny->LineTo(gePoint2{0.5, 0});

    // The names of the cases show the codes: type 0 is smooth, 1 zig-zag and 2 spiral; constraint
    // 0 goes by distance and 1 by angle. The last four members are the expected plan.
    struct Case {
        const char* name;
        int type;
        int constraint;
        double distance;
        double angle;
        double maxDistance;
        const vdContour* contour;
        double step;
        bool planned;
        double length;
        bool zigZag;
        int count;
    };
    // By angle the length is step / tan(angle): a step of 2 at 45 degrees needs 2. In the first
    // case a step of 3 needs 3 but is held to the maximum of 1, so the count rises to 2. A spiral
    // takes the whole closed contour, 40, whatever the distance. On the open line of 30 both the
    // spiral and the smooth ramp become a zig-zag over its full length.
    const Case cases[] = {
        {"zig-zag 45, step 3, max 1", 1, 1, 0, 45, 1, closed.get(), 3, true, 1, true, 2},
        {"zig-zag by distance", 1, 0, 5, 20, 100, closed.get(), 1, true, 5, true, 1},
        {"smooth by distance 0: whole contour", 0, 0, 0, 20, 100, closed.get(), 1, true, 40, false, 0},
        {"smooth by distance", 0, 0, 7, 20, 100, closed.get(), 1, true, 7, false, 0},
        {"smooth by angle 45", 0, 1, 0, 45, 100, closed.get(), 2, true, 2, false, 0},
        {"angle 0 is out of range: 45", 0, 1, 0, 0, 100, closed.get(), 2, true, 2, false, 0},
        {"angle 90 is out of range", 0, 1, 0, 90, 100, closed.get(), 2, true, 2, false, 0},
        {"spiral closed", 2, 0, 5, 20, 100, closed.get(), 1, true, 40, false, 0},
        {"spiral open", 2, 0, 5, 20, 100, open.get(), 1, true, 30, true, 1},
        {"smooth on an open contour goes back and forth", 0, 0, 50, 20, 100, open.get(), 1, true, 30, true, 1},
        {"shorter than 1 mm", 0, 0, 5, 20, 100, tiny.get(), 1, false, 0, false, 0},
        {"step below 0.01", 0, 0, 5, 20, 100, closed.get(), 0.009, false, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // PlanRamp can change the angle in this object, so each case gets a fresh one; a shared
        // one would carry the corrected 45 into the next case.
        mcRampingData ramping;
        ramping.DoRamping = true;
        ramping.RampingType = c.type;
        ramping.RampingConstraint = c.constraint;
        ramping.RampingDistance = c.distance;
        ramping.RampingAngle = c.angle;
        ramping.RampingAngleMaxDistance = c.maxDistance;
        mcRampPlan plan;
        // A leftover count shows whether PlanRamp fills in the plan itself: even the refused cases
        // expect a length and a count of 0.
        plan.count = 99;
        ASSERT_EQ(ramping.PlanRamp(*c.contour, c.step, 0.001, plan), c.planned);
        EXPECT_NEAR(plan.length, c.length, 1e-9);
        EXPECT_EQ(plan.zigZag, c.zigZag);
        EXPECT_EQ(plan.count, c.count);
        // Angles above 0 and up to 89 are accepted; 0 and 90 both fail this test and must have
        // been replaced.
        if (c.constraint == 1 && !(c.angle > 0 && c.angle <= 89))
            EXPECT_EQ(ramping.RampingAngle, 45.0);  // the record keeps the 45
    }
    // Ramping is off by default, and then even a contour and a step that suit a ramp give no plan.
    mcRampingData off;
    mcRampPlan plan;
    EXPECT_FALSE(off.PlanRamp(*closed, 1, 0.001, plan));
}

// Builds a path of a 4 mm lead followed by the square, 44 in all. With RampOnLeadIn the default
// ramp takes the length of the lead alone, 4, and not that of the path.
TEST(Ramps, RampOnTheLeadIn)
{
    auto contour = Square(0, 0);
    auto lead = std::make_unique<vdContour>(-1, 0.001);
    lead->AppendPoint(gePoint2{0, -4});
    // The span type is what sets the lead apart from the plain sides that follow, so it must be
    // given here.
    lead->LineTo(gePoint3{0, 0, 0}, int(vdSpanType::LeadInLine));
    lead->AppendContour(std::move(contour));
    mcRampingData ramping;
    ramping.DoRamping = true;
    ramping.RampOnLeadIn = true;
    mcRampPlan plan;
    ASSERT_TRUE(ramping.PlanRamp(*lead, 1, 0.001, plan));
    EXPECT_TRUE(plan.onLeadIn);
    EXPECT_NEAR(plan.length, 4.0, 1e-9);
    ramping.RampingType = mcRampingData::kZigZag;
    ASSERT_TRUE(ramping.PlanRamp(*lead, 1, 0.001, plan));
    // The plan is the one used above and still holds true from the first call, so PlanRamp has to
    // clear the flag. A zig-zag does not count as a ramp on the lead-in even though the option is
    // on.
    EXPECT_FALSE(plan.onLeadIn);
    EXPECT_TRUE(plan.zigZag);
    EXPECT_NEAR(plan.length, 3.8, 1e-9);
}

// Covers two ways of keeping the records: parameters on a toolpath, which are converted to the
// current units when read, and a section of the profile.
TEST(LeadRampRecords, ParameterListsAndProfileSections)
{
    mcToolpath holder;
    mcLeadData leads;
    mcRampingData ramping;
    // Reading from a toolpath without the record answers false, which tells a caller that nothing
    // was stored.
    EXPECT_FALSE(leads.ReadParameters(&holder));
    EXPECT_FALSE(ramping.ReadParameters(&holder));
    EXPECT_FALSE(mcLeadData::IsStoredIn(nullptr));

    leads.DoLeadIn = true;
    leads.LeadLength = 25.4;
    leads.OvercutDistance = 2.54;
    ramping.RampingDistance = 50.8;
    // Both records go into the same toolpath and are told apart by the prefixes of their keys,
    // _mcld and _mcrd.
    ASSERT_TRUE(leads.WriteParameters(&holder));
    ASSERT_TRUE(ramping.WriteParameters(&holder));
    // The fallback is false, so true can only come from a stored value.
    EXPECT_TRUE(holder.GetBool(QStringLiteral("_mcldDoRamping"), false));
    EXPECT_EQ(holder.GetInt(QStringLiteral("_mcrdVersion"), 0), 1);

    // From here on the units are inches. The values above were written before the switch, so 25.4
    // is read as 1 and 50.8 as 2.
    UnitsScope inches(false);
    mcLeadData inInches;
    mcRampingData rampInInches;
    ASSERT_TRUE(inInches.ReadParameters(&holder));
    ASSERT_TRUE(rampInInches.ReadParameters(&holder));
    EXPECT_NEAR(inInches.LeadLength, 1.0, 1e-9);
    EXPECT_NEAR(inInches.OvercutDistance, 0.1, 1e-9);
    EXPECT_EQ(inInches.LinearAngle, 90.0);  // angles are not converted
    EXPECT_NEAR(rampInInches.RampingDistance, 2.0, 1e-9);
    EXPECT_FALSE(inInches.NewerVersion);
    // A later version does not stop the read; it is reported through NewerVersion.
    holder.SetInt(QStringLiteral("_mcldVersion"), 2);
    inInches.ReadParameters(&holder);
    EXPECT_TRUE(inInches.NewerVersion);

    ScopedTestProfile profile;
    rampInInches.RampingType = mcRampingData::kSpiral;
    // Both records share this one section. They are saved and loaded in inches, so the numbers
    // come back as they were, 2.0 and 1.0.
    rampInInches.SaveToRegistry(QStringLiteral("uiProfileMachineForm"));
    mcRampingData back;
    back.LoadFromRegistry(QStringLiteral("uiProfileMachineForm"));
    EXPECT_EQ(back.RampingType, mcRampingData::kSpiral);
    EXPECT_NEAR(back.RampingDistance, 2.0, 1e-9);
    inInches.SaveToRegistry(QStringLiteral("uiProfileMachineForm"));
    mcLeadData leadsBack;
    leadsBack.LoadFromRegistry(QStringLiteral("uiProfileMachineForm"));
    EXPECT_TRUE(leadsBack.DoLeadIn);
    EXPECT_NEAR(leadsBack.LeadLength, 1.0, 1e-9);
}

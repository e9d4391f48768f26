// V-bit carving: the depth of every cut point against the exact depth of a
// V-bit at its distance from the outline (letters and a 50-character text),
// flat depths with and without a clearance tool, the passes above the last,
// cancels, the preview widths, the outline sink, the text regions, and the
// toolpath kind of older files.

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdContourGroupList.h"
#include "cad/veEntityGroup.h"
#include "machining/mcCompositeToolpath.h"
#include "machining/mcContourGroupToolpath.h"
#include "machining/mcKerfexCarving.h"
#include "machining/mcKerfexParameterData.h"
#include "machining/mcKerfexToContours.h"
#include "machining/mcKerfexToolpath.h"
#include "machining/mcPocketClearing.h"
#include "machining/mcPocketParameterData.h"
#include "machining/mcRampingData.h"
#include "machining/mcTextCharacterGroups.h"
#include "machining/mcVBitTool.h"
#include "platform/ArchiveException.h"
#include "platform/CMemFile.h"
#include "tests/support/CarveCheck.h"
#include "tests/support/LetterOutlines.h"
#include "tests/support/RegionRunner.h"
#include "tests/support/TestProgress.h"
#include "EditFormDoubles.h"
#include "KerfexTestSupport.h"
#include "ToolpathTestSupport.h"
#include "voronoi/VoronoiDiagram.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dz::machining;

namespace {

// Carves the letters in one pass and compares each checked point with the exact V depth, slope
// times distance to the outline: at 60 degrees the slope is 1.732, so a point 2 mm inside must be
// 3.46 mm deep. The stepdown of 100 is more than the 20 mm wide bit can reach (10 x 1.732 = 17.3),
// which keeps the carving to a single pass. An ASSERT here leaves only this helper, so a caller's
// loop goes on with its next letter.
void ExpectExact(const std::string& letters, double angle)
{
    TestMaterial material;
    std::unique_ptr<vdContourGroup> text = FixtureText(letters);
    // A flat depth of 0 means no cap, matching Parameters(), which then leaves DoFlatBottom off.
    // The angle given here must be the one given to VBit(), or the depths are compared with
    // another cone.
    const CarveChecker checker(*text, Slope(angle), 0.0);
    auto vbit = VBit(angle, 100.0);
    RegionResult run = Carve(*text, *vbit, material.Block(), Parameters());
    ASSERT_TRUE(run.toolpath);
    const CarveReport report = checker.Check(*run.toolpath);
    // Without this an empty toolpath would pass, since 0 exact points out of 0 are equal.
    EXPECT_GT(report.points, 0);
    EXPECT_EQ(report.exact, report.points) << "worst error " << report.worstError;
    EXPECT_EQ(report.outside, 0) << "farthest " << report.farthestOutside;
}

// One pass without a flat bottom: every cut point lies within 0.01 mm of the
// V-bit's exact depth at its distance from the outline, and inside it.
TEST(Kerfex, LettersAreCarvedToTheExactDepth)
{
    for (char letter : CommittedLetters())
        for (double angle : {90.0, 60.0}) {
            // The failures are reported from lines inside ExpectExact that all letters share, so
            // the trace is what tells which letter and angle failed.
            SCOPED_TRACE(std::string(1, letter) + " " + std::to_string(angle));
            ExpectExact(std::string(1, letter), angle);
        }
}

TEST(Kerfex, FiftyCharacterTextIsCarvedToTheExactDepth)
{
    // All the characters go in as one group and are carved in one run, unlike the letter-by-letter
    // test above.
    ExpectExact(FixtureLetters(50), 60.0);
}

// Passes above the last never cut deeper than the V-bit's exact depth; a
// flat depth caps every point, and the V-bit clears the flat bottom itself.
TEST(Kerfex, PassesAndFlatDepthsNeverCutTooDeep)
{
    TestMaterial material;
    std::unique_ptr<vdContourGroup> text = FixtureText("BOg&");
    // With a stepdown of 0.25 the flat depth of 0.6 takes more than two passes; 0.0 runs the same
    // text without a flat bottom.
    for (double flat : {0.0, 0.6}) {
        SCOPED_TRACE(flat);
        const CarveChecker checker(*text, Slope(90), flat);
        auto vbit = VBit(90, 0.25);
        RegionResult run = Carve(*text, *vbit, material.Block(), Parameters(flat));
        ASSERT_TRUE(run.toolpath);
        const CarveReport report = checker.Check(*run.toolpath);
        // Only "deeper" is checked, not "exact" as in ExpectExact: the passes above the last leave
        // material on purpose, so their points may lie above the V surface.
        EXPECT_EQ(report.deeper, 0) << "worst error " << report.worstError;
        EXPECT_EQ(report.outside, 0);
        // A carving that stops too high would still pass the check for deeper points, so the
        // deepest point must also reach the flat depth. Without a flat depth the deepest point
        // depends on the widest stroke, and there is no fixed number to expect.
        if (flat > 0.0) {
            EXPECT_NEAR(report.deepest, flat, 1e-4);
        }
    }
}

// With a clearance tool the V-bit cuts only the band next to the walls; the
// pocket clearing, given the V-bit, clears the flat bottom with the other
// tool, never below the flat depth and never into the walls.
TEST(Kerfex, ClearanceToolTakesTheFlatBottom)
{
    TestMaterial material;
    std::unique_ptr<vdContourGroup> text = FixtureText("O");
    // At 90 degrees the slope is 1, so the walls reach the flat depth 0.5 mm in from the outline.
    // The mill, 0.8 mm across, then has to keep its axis 0.5 + 0.4 = 0.9 mm from the outline to
    // stay off them.
    const double flat = 0.5;
    auto vbit = VBit(90, 0.25);
    auto data = MakeData(0.8, true, "Fresa 0.8");
    data->Stepdown = 0.5;
    data->Stepover = 0.3;
    mcEndMillTool mill(*data, 10.0, false);
    const CarveChecker checker(*text, Slope(90), flat);
    // Here the mill is only told to the carving as the clearance tool; this toolpath is still cut
    // by the V-bit. The mill's own toolpath comes from the second run below.
    RegionResult carved = Carve(*text, *vbit, material.Block(), Parameters(flat), &mill);
    ASSERT_TRUE(carved.toolpath);
    const CarveReport vbitReport = checker.Check(*carved.toolpath);
    EXPECT_EQ(vbitReport.deeper, 0);
    EXPECT_EQ(vbitReport.outside, 0);

    mcPocketParameterData pocket;
    pocket.CutDepth = flat;
    mcRampingData ramping;
    mcToolpathPosData pos;
    // The mill is the tool of this run and the V-bit is an extra argument of the pocket
    // calculation. The lambda borrows both by pointer or reference, so they must outlive the run.
    RegionResult cleared = RunRegions(*text, mill, pos, [&](VoronoiDiagram& diagram) -> std::unique_ptr<mcToolpath> {
        return CalculatePocketToolpath(&diagram, &mill, vbit.get(), pocket, ramping, pos, material.Block(), nullptr);
    });
    ASSERT_TRUE(cleared.toolpath);
    // The huge slope switches the cone off in the check: 0.5 / 1e9 mm from the outline the allowed
    // depth is already the full flat depth. What remains to check is the depth of the floor and
    // that no point lies outside.
    const CarveReport clearReport = CarveChecker(*text, 1e9, flat).Check(*cleared.toolpath);
    // Near works both ways: the mill may neither go below the flat depth nor stop short of it.
    EXPECT_NEAR(clearReport.deepest, flat, 1e-4);
    EXPECT_EQ(clearReport.outside, 0);
}

// Runs the same text twice, first with a progress object that cancels and then with one that does
// not. The second run shows that the null result of the first comes from the cancel and not from
// the text, the tool or the parameters.
TEST(Kerfex, CancelGivesNothingHalfMade)
{
    TestMaterial material;
    std::unique_ptr<vdContourGroup> text = FixtureText("B");
    auto vbit = VBit(90, 0.1);
    vdBuildOptions build;
    VoronoiDiagram diagram;
    // The build gets no progress object and is checked for failure at once, so the cancel can only
    // strike in the carving.
    diagram.Build(text.get(), build);
    ASSERT_FALSE(diagram.failed);
    mcToolpathPosData pos;
    {
        TestProgress progress(1);
        std::unique_ptr<vdContourGroup> previewOut;
        // Both ways out are checked: the returned toolpath and the preview handed back through the
        // last pointer. A caller must be able to tell from either that there is nothing to use.
        EXPECT_FALSE(CalculateKerfexToolpath(&diagram, Parameters(), pos, material.Block(), *vbit, nullptr, &progress, &previewOut));
        EXPECT_FALSE(previewOut) << "no preview from a cancelled carving";
    }
    // A new diagram carves when the user does not cancel (a cancelled
    // diagram refuses further walks).
    VoronoiDiagram again;
    again.Build(text.get(), build);
    std::unique_ptr<vdContourGroup> previewOut;
    TestProgress progress;
    EXPECT_TRUE(CalculateKerfexToolpath(&again, Parameters(), pos, material.Block(), *vbit, nullptr, &progress, &previewOut));
    ASSERT_TRUE(previewOut);
    EXPECT_FALSE(previewOut->IsEmpty());
}

// A V-bit without a stepover (or a stepdown) gives no passes: the
// calculation answers null instead of looping.
TEST(Kerfex, StepoverOrStepdownNotAboveZeroGivesNull)
{
    TestMaterial material;
    std::unique_ptr<vdContourGroup> text = FixtureText("O");
    VoronoiDiagram diagram;
    diagram.Build(text.get(), vdBuildOptions{});
    mcToolpathPosData pos;
    auto data = MakeData(0.8, true);
    mcEndMillTool mill(*data, 10.0, false);
    // Each V-bit is a temporary that lives until the end of the whole expression, long enough for
    // the call. The two stepover cases have a flat depth of 0.5, one with the clearance mill and
    // one without, so both ways of clearing must refuse; the stepdown case below needs no flat
    // bottom.
    EXPECT_FALSE(CalculateKerfexToolpath(&diagram, Parameters(0.5), pos, material.Block(), *VBit(90, 0.25, 0.0), &mill, nullptr, nullptr));
    EXPECT_FALSE(CalculateKerfexToolpath(&diagram, Parameters(0.5), pos, material.Block(), *VBit(90, 0.25, -1.0), nullptr, nullptr, nullptr));
    EXPECT_FALSE(CalculateKerfexToolpath(&diagram, Parameters(), pos, material.Block(), *VBit(90, 0.0), nullptr, nullptr, nullptr));
    // The V-bit is valid in the last two calls, so the null results come from the diagram alone:
    // one that was not built, and none at all.
    VoronoiDiagram unbuilt;
    EXPECT_FALSE(CalculateKerfexToolpath(&unbuilt, Parameters(), pos, material.Block(), *VBit(90, 1), nullptr, nullptr, nullptr));
    EXPECT_FALSE(CalculateKerfexToolpath(nullptr, Parameters(), pos, material.Block(), *VBit(90, 1), nullptr, nullptr, nullptr));
}

// The contour already holds its cutting heights in z, and the start depth is added to them. A
// StartDepth of -0.5 is stored as the single positive depth 0.5, and the lowest contour point, at
// -2, is cut at -2.5.
TEST(Kerfex, ToolpathCutsRunByRunBelowTheStartDepth)
{
    TestMaterial material;
    auto contours = std::make_unique<vdContourGroup>();
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine({0, 0, -1}, {10, 0, -2}, 1);
    contours->AddTail(std::move(c));
    mcToolpathPosData pos;
    mcKerfexParameterData p = Parameters();
    p.StartDepth = -0.5;
    auto vbit = VBit(90, 1);
    std::unique_ptr<mcContourGroupToolpath> toolpath = MakeKerfexContourToolpath(*contours, "K", p, pos, material.Block(), *vbit);
    ASSERT_TRUE(toolpath);
    // There must be one depth only: a second one would cut the whole contour again at another
    // offset.
    EXPECT_EQ(toolpath->GetDepths().GetCount(), 1);
    EXPECT_EQ(toolpath->GetDepths().GetDepth(0), 0.5);
    EXPECT_TRUE(toolpath->GetGroupPasses());
    EXPECT_FALSE(toolpath->GetLevelByLevel());
    EXPECT_NEAR(toolpath->GetStatistics().minZ, -2.5, 1e-6);
}

// SetPreviewWidths replaces the z of each point, in place, by the half width of the cut at that
// depth, depth times the tangent of half the angle. At 90 degrees the tangent is 1, so z -2
// becomes 2.0, while a point above the surface gets the marker -1.
TEST(Kerfex, PreviewDepthsBecomeWidths)
{
    auto preview = std::make_unique<vdContourGroup>();
    auto open = std::make_unique<vdContour>(-1, 0.001);
    open->AddLine({0, 0, -2}, {1, 0, 0.5}, 1);
    open->AddLine({1, 0, 0.5}, {2, 0, -1}, 1);
    preview->AddTail(std::move(open));
    auto closed = std::make_unique<vdContour>(-1, 0.001);
    // The last corner of this contour lies exactly on the surface: z 0 must give width 0 and not
    // the -1 that marks a point above it.
    closed->AddLine({0, 0, -1}, {1, 0, -3}, 1);
    closed->AddLine({1, 0, -3}, {0, 1, 0}, 1);
    closed->AddLine({0, 1, 0}, {0, 0, -1}, 1);
    preview->AddTail(std::move(closed));
    SetPreviewWidths(*preview, *VBit(90, 1));
    const vdContour& a = *preview->GetHead();
    EXPECT_NEAR(a.GetSpanAt(0)->Start().z, 2.0, 1e-6);
    // The marker is compared exactly, and on both spans that meet at the point, since the end of
    // one and the start of the next must agree.
    EXPECT_EQ(a.GetSpanAt(1)->Start().z, -1.0) << "above the surface";
    EXPECT_EQ(a.GetSpanAt(0)->End().z, -1.0);
    EXPECT_NEAR(a.EndPoint3D().z, 1.0, 1e-6);
    const vdContour& b = *preview->GetTail();
    EXPECT_NEAR(b.GetSpanAt(1)->Start().z, 3.0, 1e-6);
    EXPECT_NEAR(b.GetSpanAt(2)->Start().z, 0.0, 1e-6);
    EXPECT_NEAR(b.EndPoint3D().z, 1.0, 1e-6) << "the last end follows the first start";
}

// The sink turns a toolpath's cutting moves into one closed rectangle round them. A single cut
// from (2, 3) to (12, 8) gives the corners (2, 3), (12, 3), (12, 8) and (2, 8), at z 0 although
// the cut is 1 deep, and with no margin for the tool's radius.
TEST(Kerfex, OutlineSinkGivesTheRectangleOfTheCuttingMoves)
{
    TestMaterial material;
    mcToolpathPosData pos;
    auto contours = std::make_unique<vdContourGroup>();
    auto c = std::make_unique<vdContour>(-1, 0.001);
    c->AddLine({2, 3, 0}, {12, 8, 0}, 1);
    contours->AddTail(std::move(c));
    mcToolpathDepths depths;
    depths.AddDepth(1.0);
    mcContourGroupToolpath toolpath("T", EndMill6(), depths, {}, &pos, material.Block(), nullptr, contours.get(), nullptr);
    mcKerfexToContours sink(toolpath, 0.01);
    EXPECT_FALSE(sink.Failed());
    mcToolpathOutputData data;
    // The order of calls is SetToolpath, Begin, Output, End and then TakeContours, which hands the
    // group over to the caller.
    ASSERT_TRUE(data.SetToolpath(toolpath, material.Block()));
    ASSERT_TRUE(sink.Begin(&data, &toolpath));
    EXPECT_FALSE(sink.Begin(&data, &toolpath)) << "a group is already made";
    ASSERT_TRUE(toolpath.Output(&sink, true));
    // The sink takes a single toolpath and refuses a next one; neither this refusal nor the second
    // Begin spoils the group already under way.
    EXPECT_FALSE(sink.NextToolpath(&data));
    EXPECT_TRUE(sink.End());
    std::unique_ptr<vdContourGroup> frame = sink.TakeContours();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->Count(), 1);
    const vdContour& r = *frame->GetHead();
    EXPECT_EQ(r.Id(), 0);
    ASSERT_EQ(r.GetSpanCount(), 4);
    EXPECT_EQ(r.StartPoint3D(), (gePoint3{2, 3, 0}));
    EXPECT_EQ(r.GetSpanAt(1)->Start(), (gePoint3{12, 3, 0}));
    EXPECT_EQ(r.GetSpanAt(2)->Start(), (gePoint3{12, 8, 0}));
    EXPECT_EQ(r.GetSpanAt(3)->Start(), (gePoint3{2, 8, 0}));

    // A second sink is fed by hand. A rapid to x 50 is accepted but leaves no outline, and an arc
    // is refused; the result is then an empty group and not a null pointer.
    mcKerfexToContours rapids(toolpath, 0.01);
    ASSERT_TRUE(rapids.Begin(&data, &toolpath));
    mcToolpathMove rapid;
    rapid.kind = mcToolpathMove::Rapid;
    rapid.endX = 50;
    EXPECT_TRUE(rapids.OutputMove(rapid, true));
    rapid.kind = mcToolpathMove::ClockwiseArc;
    EXPECT_FALSE(rapids.OutputMove(rapid, false));
    EXPECT_TRUE(rapids.End());
    EXPECT_TRUE(rapids.TakeContours()->IsEmpty());
}

// The text engine's double: two text characters, then nothing.
class LetterSource : public mcTextCharacterSource {
public:
    // Registers itself as the current source and puts the previous one back when destroyed, so
    // nested sources must end in reverse order. previous_ is declared last, which means onlyText
    // and letters already have their values when the source is registered.
    LetterSource() : previous_(SetTextCharacterSource(this)) {}
    ~LetterSource() override { SetTextCharacterSource(previous_); }
    bool SelectionHoldsOnlyText() const override { return onlyText; }
    // Adds one group per letter, so the number of groups follows the length of the string; an
    // empty string adds none.
    void AppendCharacterGroups(vdContourGroupList& groups) const override
    {
        for (char letter : letters)
            groups.AddTail(FixtureText(std::string(1, letter)));
    }
    bool onlyText = true;
    std::string letters = "Og";

private:
    mcTextCharacterSource* previous_;
};

TEST(Kerfex, TextCharactersAreRegionsOfTheirOwn)
{
    // This has to come before the LetterSource below is made, which registers itself at once.
    EXPECT_FALSE(GetTextCharacterGroups()) << "no text engine";
    TestMaterial material;
    LetterSource source;
    std::unique_ptr<vdContourGroupList> groups = GetTextCharacterGroups();
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->Count(), 2);
    auto vbit = VBit(60, 100);
    mcToolpathPosData pos;
    auto composite = std::make_unique<mcCompositeToolpath>("Texto", vbit->Clone(true), &pos, nullptr);
    // Each character gets a diagram of its own that ends with the loop step, while its toolpath
    // lives on in the composite. The check must come before AddToolpath, because the move leaves
    // part null.
    for (const std::unique_ptr<vdContourGroup>& character : *groups) {
        VoronoiDiagram diagram;
        diagram.Build(character.get(), vdBuildOptions{});
        std::unique_ptr<mcContourGroupToolpath> part =
            CalculateKerfexToolpath(&diagram, Parameters(), pos, material.Block(), *vbit, nullptr, nullptr, nullptr);
        ASSERT_TRUE(part);
        const CarveReport report = CarveChecker(*character, Slope(60), 0.0).Check(*part);
        EXPECT_EQ(report.exact, report.points);
        composite->AddToolpath(std::move(part));
    }
    EXPECT_EQ(composite->GetChildCount(), 2);

    source.onlyText = false;
    EXPECT_FALSE(GetTextCharacterGroups()) << "something else is selected";
    // The flag is put back first, so that the missing letters are the only reason left for the
    // null result.
    source.onlyText = true;
    source.letters.clear();
    EXPECT_FALSE(GetTextCharacterGroups()) << "no character";
}

// The record is that of the plain base toolpath followed by a 32-bit version of 1. A plain
// toolpath with the same id and name supplies the expected base bytes, so the comparison shows
// that nothing else is written.
TEST(Kerfex, OlderToolpathKindReadsVersionOneAndOpensTheForm)
{
    CountingGuids guids;
    mcKerfexToolpath toolpath;
    toolpath.SetName("Viejo");
    CMemFile file;
    {
        // The inner scope ends the archive before the bytes are read, so nothing is left waiting
        // in it.
        CArchive ar(file, CArchive::store);
        toolpath.Serialize(ar);
    }
    mcToolpath plain;
    plain.SetId(toolpath.GetId());
    plain.SetName("Viejo");
    CMemFile base;
    {
        CArchive ar(base, CArchive::store);
        plain.Serialize(ar);
    }
    EXPECT_EQ(file.Data(), QByteArray(ByteBuilder().raw(base.Data()).i32(1)));
    // The versions on either side of 1 must both be refused; FAIL is reached only when the read
    // does not throw.
    for (std::int32_t version : {0, 2}) {
        CMemFile bad(ByteBuilder().raw(base.Data()).i32(version));
        CArchive ar(bad, CArchive::load);
        mcKerfexToolpath read;
        try {
            read.Serialize(ar);
            FAIL() << version;
        } catch (const StringException& e) {
            EXPECT_STREQ(e.what(), "mcKerfexToolpath::Serialize - wrong version");
        }
    }

    EditFormLog forms;
    toolpath.Edit();
    // The fallbacks in these four reads differ from the expected values (true where false is
    // expected), so a key that Edit did not write fails the test.
    EXPECT_EQ(toolpath.GetString("EditingDialog", ""), "KerfexFlatToolpathDialog");
    EXPECT_EQ(toolpath.GetString("ToolpathType", ""), "KerfexToolpath");
    EXPECT_FALSE(toolpath.GetBool("DoFlatBottom", true));
    EXPECT_FALSE(toolpath.GetBool("UseAreaClearTool", true));
    EXPECT_EQ(forms.log, (std::vector<std::string>{"create KerfexFlatToolpathDialog", "load Viejo", "clear forms",
                                                   "show toolbox", "show form 250 117 250"}));
}

// Writes the record in millimetres and reads it in inches: 2.54 must come back as 0.1. The default
// tolerance follows the units as well, 0.01 mm being 0.01 / 25.4 = 0.00039370 inch.
TEST(Kerfex, ParameterRecordKeysAndUnits)
{
    mcToolpath holder;
    {
        UnitsScope metric(true);
        mcKerfexParameterData p;
        EXPECT_EQ(p.Tolerance, 0.01);
        p.ToolpathName = "K";
        p.UseAreaClearTool = true;
        p.FlatDepth = 2.54;
        ASSERT_TRUE(p.WriteParameters(&holder));
        EXPECT_FALSE(p.WriteParameters(nullptr));
    }
    EXPECT_TRUE(holder.Has("_kfpdUseAreClearTool", utp_Bool));
    EXPECT_EQ(holder.GetInt("_kfpdVersion", 0), 1);
    // The metric scope has ended with its block, so from here to the end of the test the units are
    // inches.
    UnitsScope inches(false);
    mcKerfexParameterData read;
    EXPECT_NEAR(read.Tolerance, 0.0003937007874, 1e-12);
    ASSERT_TRUE(read.ReadParameters(&holder));
    EXPECT_TRUE(read.UseAreaClearTool);
    EXPECT_NEAR(read.FlatDepth, 0.1, 1e-10);
    EXPECT_NEAR(read.Tolerance, 0.0003937007874, 1e-12);
    EXPECT_FALSE(read.NewerVersion);
    // A record with a later version is still read; it only sets NewerVersion.
    holder.SetInt("_kfpdVersion", 2);
    ASSERT_TRUE(read.ReadParameters(&holder));
    EXPECT_TRUE(read.NewerVersion);
}

} // namespace

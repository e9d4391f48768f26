// The 2D preview of a toolpath: what it draws on a recording view (lines,
// arrows along the path, the start marker, tab ends, the filled bands and
// hole circles), that it draws and is hit only while its toolpath is
// listed and visible, its stored record against bytes built by hand, and
// the drill-hole symbol and band polygon it draws with.

#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingView.h"
#include "cad/vCursorHitRequest.h"
#include "cad/vcCadContourHitInfo.h"
#include "machining/vcCadToolpathPreview.h"
#include "geometry/vdContourGroup.h"
#include "geometry/vdSpan.h"
#include "machining/mcToolpath.h"
#include "machining/mcToolpathManager.h"
#include "tests/support/ArchiveRoundTrip.h"
#include "tests/support/ByteBuilder.h"
#include "util/MetricUnits.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dz::util;
using namespace dz::machining;

namespace {

using Kind = RecordedKind;

// A toolpath listed in the list the previews are linked to, as a document
// links those on its drawing.
class PreviewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto toolpath = std::make_unique<mcToolpath>();
        id = toolpath->GetId();
        toolpaths->AddToolpath(toolpath);
        vcCadToolpathPreview::SetFillSwitch(false);
    }
    void TearDown() override
    {
        vcCadToolpathPreview::SetFillSwitch(false);
    }

    std::unique_ptr<vcCadToolpathPreview> Preview(std::unique_ptr<vdContour> path, int kind, double diameter,
                                                  bool inMM = true, bool showStart = true)
    {
        auto group = std::make_unique<vdContourGroup>();
        group->AddTail(std::move(path));
        auto preview = std::make_unique<vcCadToolpathPreview>(id, std::move(group), kind, diameter, inMM, showStart);
        preview->LinkToolpaths(toolpaths);
        return preview;
    }

    static std::vector<RecordedCall> Drawn(const RecordingView& view, Kind kind, utColourRef colour)
    {
        std::vector<RecordedCall> found;
        for (const RecordedCall& call : view.CallsOf(kind)) {
            if (call.colour == colour || call.fillColour == colour)
                found.push_back(call);
        }
        return found;
    }

    GUID id;
    std::shared_ptr<mcToolpathManager> toolpaths = std::make_shared<mcToolpathManager>();
};

// The tips of the arrow heads drawn (the middle point of each head).
std::vector<gePoint2> ArrowTips(const std::vector<RecordedCall>& arrows)
{
    std::vector<gePoint2> tips;
    for (const RecordedCall& call : arrows) {
        if (call.points.size() == 3)
            tips.push_back(call.points[1]);
    }
    return tips;
}

} // namespace

TEST_F(PreviewFixture, ArrowsFollowThePathEverySixtyPixelsAcrossItsJoins)
{
    // 10 pixels to the unit: an arrow every 6 units measured along the path.
    auto preview = Preview(OpenContour({{0, 0}, {10, 0}, {10, 10}, {12, 10}}), vcCadToolpathPreview::kLines, 0.0);
    RecordingView view(10.0, 800, 600);
    preview->Draw(&view, nullptr, nullptr);

    const std::vector<gePoint2> tips = ArrowTips(Drawn(view, Kind::polyline, vcCadToolpathPreview::kArrowColour));
    ASSERT_EQ(tips.size(), 3u);
    const gePoint2 expected[] = {{6, 0}, {10, 2}, {10, 8}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(tips[i].x, expected[i].x, 1e-6) << i;
        EXPECT_NEAR(tips[i].y, expected[i].y, 1e-6) << i;
    }
    // The path itself in the preview's colour, the start marked in green.
    const auto lines = Drawn(view, Kind::polyline, vcCadToolpathPreview::kLineColour);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points.size(), 4u);
    const auto markers = view.CallsOf(Kind::marker);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_TRUE(markers[0].fill);
    EXPECT_EQ(markers[0].fillColour, vcCadToolpathPreview::kStartFill);
    EXPECT_EQ(markers[0].pixels[0], view.WorldToPixel({0, 0}));
}

TEST_F(PreviewFixture, AHugeZoomDrawsOnlyTheArrowsInTheViewAndEnds)
{
    // A million pixels to the unit: 1.6 million arrows along the path, a
    // handful of them in the view.
    auto preview = Preview(OpenContour({{0, 0}, {100, 0}}), vcCadToolpathPreview::kLines, 0.0);
    RecordingView view(1e6, 800, 600);
    preview->Draw(&view, nullptr, nullptr);
    const std::vector<gePoint2> tips = ArrowTips(Drawn(view, Kind::polyline, vcCadToolpathPreview::kArrowColour));
    ASSERT_FALSE(tips.empty());
    EXPECT_LE(tips.size(), 16u);
    for (const gePoint2& tip : tips)
        EXPECT_LE(tip.x, 800 / 1e6 + 7e-6);
}

// A point far beyond the drawing (a damaged project once read one as
// 1.7e79) made the first paint draw arrows without end: only the arrows the
// view can show are drawn, at most one per 60 pixels of its diagonal.
TEST_F(PreviewFixture, ASegmentReachingFarBeyondTheViewDrawsOnlyTheArrowsTheViewShows)
{
    for (const double far : {1.7e79, 1e150, 3e38, -3e38}) {
        auto preview = Preview(OpenContour({{0, 0}, {far, 150}}), vcCadToolpathPreview::kLines, 0.0);
        RecordingView view(10.0, 800, 600);
        preview->Draw(&view, nullptr, nullptr);
        const std::vector<gePoint2> tips = ArrowTips(Drawn(view, Kind::polyline, vcCadToolpathPreview::kArrowColour));
        EXPECT_LE(tips.size(), 18u) << far;
        for (const gePoint2& tip : tips) {
            EXPECT_GE(tip.x, -1.0) << far;
            EXPECT_LE(tip.x, 81.0) << far;
        }
        if (far > 0)
            EXPECT_GE(tips.size(), 12u) << far;
    }
}

TEST_F(PreviewFixture, PlainLinesAndHoleKindsHaveNoArrows)
{
    for (int kind : {vcCadToolpathPreview::kDrillHoles, vcCadToolpathPreview::kPlainLines}) {
        auto preview = Preview(OpenContour({{0, 0}, {20, 0}}), kind, 0.0);
        RecordingView view;
        preview->Draw(&view, nullptr, nullptr);
        EXPECT_TRUE(Drawn(view, Kind::polyline, vcCadToolpathPreview::kArrowColour).empty()) << kind;
        EXPECT_EQ(Drawn(view, Kind::polyline, vcCadToolpathPreview::kLineColour).size(), 1u) << kind;
    }
}

TEST_F(PreviewFixture, TheFillSwitchDrawsTheToolBandInsteadOfTheLines)
{
    auto preview = Preview(OpenContour({{0, 0}, {10, 0}}), vcCadToolpathPreview::kLines, 2.0);
    vcCadToolpathPreview::SetFillSwitch(true);
    RecordingView view(10.0);
    preview->Draw(&view, nullptr, nullptr);
    EXPECT_TRUE(view.CallsOf(Kind::polyline).empty());
    const auto circles = view.CallsOf(Kind::circle);
    ASSERT_EQ(circles.size(), 2u);
    // Radius 1 unit is 10 pixels, drawn one pixel smaller.
    EXPECT_EQ(circles[0].half, 9);
    EXPECT_EQ(circles[0].fillColour, vcCadToolpathPreview::kFillColour);
    ASSERT_EQ(view.CallsOf(Kind::polygon).size(), 1u);

    // Kind 3 is never filled: lines again.
    preview->SetKind(vcCadToolpathPreview::kPlainLines);
    RecordingView plain(10.0);
    preview->Draw(&plain, nullptr, nullptr);
    EXPECT_TRUE(plain.CallsOf(Kind::circle).empty());
    EXPECT_EQ(Drawn(plain, Kind::polyline, vcCadToolpathPreview::kLineColour).size(), 1u);
}

TEST_F(PreviewFixture, AToolWidthInTheOtherUnitsIsConverted)
{
    // A one-inch tool in a millimetre document: radius 12.7 mm, 127 pixels.
    const auto previous = SetMetricUnitsSource([] { return true; });
    auto inch = Preview(OpenContour({{0, 0}, {10, 0}}), vcCadToolpathPreview::kLines, 1.0, false);
    vcCadToolpathPreview::SetFillSwitch(true);
    RecordingView view(10.0);
    inch->Draw(&view, nullptr, nullptr);
    ASSERT_FALSE(view.CallsOf(Kind::circle).empty());
    EXPECT_EQ(view.CallsOf(Kind::circle)[0].half, 126);

    // A 25.4 mm tool in an inch document: radius 0.5 in.
    SetMetricUnitsSource([] { return false; });
    auto mm = Preview(OpenContour({{0, 0}, {10, 0}}), vcCadToolpathPreview::kLines, 25.4, true);
    RecordingView inches(100.0);
    mm->Draw(&inches, nullptr, nullptr);
    ASSERT_FALSE(inches.CallsOf(Kind::circle).empty());
    EXPECT_EQ(inches.CallsOf(Kind::circle)[0].half, 49);
    SetMetricUnitsSource(previous);
}

TEST_F(PreviewFixture, DrillHolesAreSymbolsAndFilledCirclesOfTheirDiameter)
{
    std::unique_ptr<vdContour> symbol = MakeDrillHoleSymbol({5, 5}, 4.0);
    ASSERT_TRUE(symbol);
    // Centre, up, four quarter arcs, down, up to the centre, right, left.
    ASSERT_EQ(symbol->GetSpanCount(), 9);
    EXPECT_EQ(symbol->StartPoint2D(), gePoint2(5, 5));
    EXPECT_EQ(symbol->EndPoint2D(), gePoint2(3, 5));
    for (const auto& span : symbol->Spans())
        EXPECT_EQ(span->End().z, 4.0);
    EXPECT_TRUE(symbol->GetSpanAt(1)->IsArcType());
    EXPECT_FALSE(MakeDrillHoleSymbol({5, 5}, 0.0));
    EXPECT_FALSE(MakeDrillHoleSymbol({DBL_MAX, DBL_MAX}, 2.0));

    auto preview = Preview(std::move(symbol), vcCadToolpathPreview::kDrillHoles, 0.0);
    vcCadToolpathPreview::SetFillSwitch(true);
    RecordingView view(10.0);
    preview->Draw(&view, nullptr, nullptr);
    const auto circles = view.CallsOf(Kind::circle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_EQ(circles[0].half, 20);
    EXPECT_EQ(circles[0].pixels[0], view.WorldToPixel({5, 5}));
}

TEST_F(PreviewFixture, TheVariableBandLeavesOutSpansWithANegativeRadius)
{
    auto path = std::make_unique<vdContour>(0.001);
    path->AddLine({0, 0, 1.0}, {10, 0, 2.0}, 1);
    path->AddLine({10, 0, 2.0}, {20, 0, -1.0}, 1);
    path->AddLine({20, 0, -1.0}, {30, 0, 1.0}, 1);
    auto preview = Preview(std::move(path), vcCadToolpathPreview::kVBitBand, 0.0);
    vcCadToolpathPreview::SetFillSwitch(true);
    RecordingView view(10.0);
    preview->Draw(&view, nullptr, nullptr);
    // One circle pair for the first span, the end circle of the last span.
    const auto circles = view.CallsOf(Kind::circle);
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_EQ(circles[0].half, 10);
    EXPECT_EQ(circles[1].pixels[0], view.WorldToPixel({30, 0}));
    EXPECT_EQ(view.CallsOf(Kind::polygon).size(), 1u);
}

TEST_F(PreviewFixture, TabEndsAreHalfCirclesOfTheToolOnTheTabsSide)
{
    auto path = std::make_unique<vdContour>(0.001);
    path->AddLine({0, 0, 0}, {10, 0, 0}, 1);
    path->AddLine({10, 0, 0}, {14, 0, 0}, static_cast<int>(vdSpanType::TabLine));
    path->AddLine({14, 0, 0}, {30, 0, 0}, 1);
    auto preview = Preview(std::move(path), vcCadToolpathPreview::kLines, 2.0);
    ASSERT_TRUE(preview->HasTabs());
    RecordingView view(10.0);
    preview->Draw(&view, nullptr, nullptr);
    const auto marks = Drawn(view, Kind::polyline, vcCadToolpathPreview::kTabColour);
    ASSERT_EQ(marks.size(), 2u);
    // The half circle into the tab at its start, away from the next span at
    // its end; radius 1.
    EXPECT_NEAR(marks[0].points[3].x, 11.0, 1e-9);
    EXPECT_NEAR(marks[1].points[3].x, 13.0, 1e-9);
    // Without a tool width there are no tab marks at all.
    EXPECT_FALSE(Preview(OpenContour({{0, 0}, {1, 0}}), vcCadToolpathPreview::kLines, 0.0)->HasTabs());
}

TEST_F(PreviewFixture, AHiddenOrMissingToolpathIsNeitherDrawnNorHit)
{
    auto preview = Preview(OpenContour({{0, 0}, {10, 0}}), vcCadToolpathPreview::kLines, 0.0);
    RecordingView view(10.0);
    vCursorHitRequest curve(&view, {5, 0.01}, 0.1, kHitToolpathPreviews);
    ASSERT_TRUE(preview->HitTest(curve));
    const auto* info = dynamic_cast<const vcCadContourHitInfo*>(curve.result.get());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Kind(), vcCadContourHitInfo::kCurveHit);
    EXPECT_EQ(info->Object(), preview.get());
    vCursorHitRequest node(&view, {10, 0.01}, 0.1, kHitToolpathPreviews);
    ASSERT_TRUE(preview->HitTest(node));
    EXPECT_EQ(node.result->Kind(), vcCadContourHitInfo::kNodeHit);
    // Requests that do not ask for previews never hit one.
    vCursorHitRequest plain(&view, {5, 0.01}, 0.1, kHitPoints | kHitCurves);
    EXPECT_FALSE(preview->HitTest(plain));

    toolpaths->SetToolpathVisibleById(id, false, k3dRedraw::none);
    preview->Draw(&view, nullptr, nullptr);
    EXPECT_TRUE(view.Calls().empty());
    vCursorHitRequest hidden(&view, {5, 0.01}, 0.1, kHitToolpathPreviews);
    EXPECT_FALSE(preview->HitTest(hidden));

    toolpaths->RemoveAllToolpaths();
    preview->Draw(&view, nullptr, nullptr);
    EXPECT_TRUE(view.Calls().empty());

    // A preview that outlives its document's list, or was never linked to
    // one, shows nothing and is not hit.
    auto orphan = Preview(OpenContour({{0, 0}, {10, 0}}), vcCadToolpathPreview::kLines, 0.0);
    auto unlinked = Preview(OpenContour({{0, 0}, {10, 0}}), vcCadToolpathPreview::kLines, 0.0);
    unlinked->LinkToolpaths({});
    auto toolpath = std::make_unique<mcToolpath>();
    toolpath->SetId(id);
    ASSERT_TRUE(toolpaths->AddToolpath(toolpath));
    toolpaths.reset();
    for (vcCadToolpathPreview* shown : {orphan.get(), unlinked.get()}) {
        shown->Draw(&view, nullptr, nullptr);
        EXPECT_TRUE(view.Calls().empty());
        vCursorHitRequest request(&view, {5, 0.01}, 0.1, kHitToolpathPreviews);
        EXPECT_FALSE(shown->HitTest(request));
    }
}

TEST(ToolpathPreviewBand, TangentPolygonBetweenTwoCircles)
{
    gePoint2 band[6];
    // Equal radii: a rectangle between the centres.
    ASSERT_TRUE(TangentPolygon(1.0, {0, 0}, 1.0, {10, 0}, band));
    EXPECT_EQ(band[0], gePoint2(0, 0));
    EXPECT_NEAR(band[1].y, 1.0, 1e-12);
    EXPECT_NEAR(band[2].x, 10.0, 1e-12);
    EXPECT_NEAR(band[4].y, -1.0, 1e-12);
    // One circle inside the other, the same centre, a negative radius.
    EXPECT_FALSE(TangentPolygon(5.0, {0, 0}, 1.0, {1, 0}, band));
    EXPECT_FALSE(TangentPolygon(1.0, {0, 0}, 1.0, {0, 5e-7}, band));
    EXPECT_FALSE(TangentPolygon(-1.0, {0, 0}, 1.0, {10, 0}, band));
}

namespace {

QByteArray G(std::uint8_t n)
{
    return QByteArray(16, static_cast<char>(n));
}

// The preview's record up to its own fields: the object part (version 3,
// ids 1 and 2, reserved colour, flags 0x2A, no attributes), the version,
// the toolpath GUID 3 and a group of one line (0,0)-(4,0).
ByteBuilder PreviewHead(std::int32_t version)
{
    ByteBuilder b;
    b.newClass("vcCadToolpathPreview")
        .i32(3).raw(G(1)).raw(G(2)).i32(0x00969648).i32(0).i32(0).i32(0x2A).i32(0).i32(-1).u16(0)
        .i32(version).raw(G(3));
    b.newClass("vdContourGroup").i32(2).i32(1);
    b.newClass("vdContour").i32(2).i32(-1).f64(0.001).u8(0).f64(0).u8(1).i32(1);
    b.newClass("vdLineSpan").i32(2).i32(1).f64(0).f64(0).f64(0).f64(4).f64(0).f64(0).i32(1);
    b.raw(G(0)).u8(1);
    return b;
}

} // namespace

TEST(ToolpathPreviewArchive, VersionFourIsWrittenAsBuiltByHand)
{
    auto group = std::make_unique<vdContourGroup>();
    group->AddTail(OpenContour({{0, 0}, {4, 0}}));
    vcCadToolpathPreview preview(FixedGuid(3), std::move(group), vcCadToolpathPreview::kVBitBand, 6.35, false, false);
    preview.SetId(FixedGuid(1));
    preview.SetLayerId(FixedGuid(2));
    const QByteArray expected = PreviewHead(4).f64(6.35).u8(0).u8(0).u8(0).i32(1);
    ASSERT_EQ(StoreObject(preview), expected) << HexDump(StoreObject(preview));

    auto read = LoadObject<vcCadToolpathPreview>(expected);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetToolpathId(), FixedGuid(3));
    EXPECT_EQ(read->GetKind(), 1);
    EXPECT_EQ(read->GetToolDiameter(), 6.35);
    EXPECT_FALSE(read->IsDiameterInMM());
    EXPECT_FALSE(read->GetShowStart());
    EXPECT_EQ(read->LineColour(), vcCadToolpathPreview::kLineColour);
    EXPECT_EQ(StoreObject(*read), expected);
}

TEST(ToolpathPreviewArchive, OlderVersionsKeepTheDefaultsOfWhatTheyLack)
{
    struct Case {
        std::int32_t version;
        QByteArray tail;
        double diameter;
        bool inMM;
        bool showStart;
        bool hasTabs;
        int kind;
    };
    const Case cases[] = {
        {1, QByteArray(), 0.0, true, true, false, 0},
        {2, ByteBuilder().f64(3.0).u8(0).u8(0), 3.0, false, false, false, 0},
        {3, ByteBuilder().f64(3.0).u8(1).u8(1).u8(1), 3.0, true, true, true, 0},
        {4, ByteBuilder().f64(3.0).u8(1).u8(1).u8(0).i32(2), 3.0, true, true, false, 2},
    };
    for (const Case& c : cases) {
        auto read = LoadObject<vcCadToolpathPreview>(PreviewHead(c.version).raw(c.tail));
        ASSERT_TRUE(read) << c.version;
        EXPECT_EQ(read->GetToolDiameter(), c.diameter) << c.version;
        EXPECT_EQ(read->IsDiameterInMM(), c.inMM) << c.version;
        EXPECT_EQ(read->GetShowStart(), c.showStart) << c.version;
        EXPECT_EQ(read->HasTabs(), c.hasTabs) << c.version;
        EXPECT_EQ(read->GetKind(), c.kind) << c.version;
        ASSERT_TRUE(read->Paths());
        EXPECT_EQ(read->Paths()->Count(), 1);
    }
}

TEST(ToolpathPreviewArchive, NewerVersionsAndBadNumbersAreRefused)
{
    try {
        LoadObject<vcCadToolpathPreview>(PreviewHead(5).f64(0).u8(1).u8(1).u8(0).i32(0));
        FAIL() << "version 5 read";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "vcCadToolpathPreview::Serialize - wrong version");
    }
    EXPECT_ANY_THROW(LoadObject<vcCadToolpathPreview>(
        PreviewHead(4).f64(std::numeric_limits<double>::quiet_NaN()).u8(1).u8(1).u8(0).i32(0)));
}

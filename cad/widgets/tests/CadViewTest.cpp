// The 2D view, offscreen: its mapping, zoom, wheel, scroll bars and pan,
// input handed to the current tool, the job's background on a recording
// canvas and on screen, the back buffer under XOR drawing, its commands and
// printing; a repaint that skips the objects outside it gives the pixels
// of one that draws them all.

#include "project/tests/DocumentTestSupport.h"
#include "cad/tests/support/DrawingFixtures.h"
#include "cad/tests/support/RecordingCanvas.h"
#include "cad/vcCadContour.h"
#include "cad/vcCadObjectGroup.h"
#include "machining/vcCadToolpathOutline.h"
#include "cad/vcCadLayer.h"
#include "cad/vcCadObject.h"
#include "cad/vcCadTool.h"
#include "cad/widgets/vcCadView.h"
#include "tests/support/TempFolder.h"
#include "util/MessageBoxes.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>

namespace {

// Lists the events it gets.
class RecordingTool : public vcCadTool {
public:
    // The document finds a tool, makes it current and compares it by this name, so a recording
    // tool takes the place of a real one only under exactly that tool's name.
    explicit RecordingTool(const QString& name = QStringLiteral("vcSelectTool")) : vcCadTool(name, nullptr) {}
    void OnLButtonDown(vcDrawingView*, unsigned flags, const vcPixel& p, const gePoint2& w) override
    {
        events.push_back({"ldown", flags, p, w});
    }
    void OnLButtonUp(vcDrawingView*, unsigned flags, const vcPixel& p, const gePoint2& w) override
    {
        events.push_back({"lup", flags, p, w});
    }
    void OnRButtonDown(vcDrawingView*, unsigned flags, const vcPixel& p, const gePoint2& w) override
    {
        events.push_back({"rdown", flags, p, w});
    }
    void OnMouseMove(vcDrawingView*, unsigned flags, const vcPixel& p, const gePoint2& w) override
    {
        events.push_back({"move", flags, p, w});
    }
    // The unnamed second number is not recorded. The world point may be the "no point" value that
    // AKeyReachesTheToolWithTheCursorsWorldPointOrNone checks, so a test should not use it as a
    // position before looking.
    void OnKeyDown(vcDrawingView*, unsigned key, unsigned, unsigned flags, const vcPixel& p, const gePoint2& w) override
    {
        events.push_back({"key", flags, p, w, key});
    }
    void OnLButtonDblClk(vcDrawingView*, unsigned flags, const vcPixel& p, const gePoint2& w) override
    {
        events.push_back({"dblclk", flags, p, w});
    }
    int GetMode() const override { return mode; }
    // Keeps the mode and drops the second argument. CommandsOfTheView sets mode to 1 by hand and
    // then sees the select command put it back to 0 through this method.
    void SetMode(int m, int) override { mode = m; }

    // The field order matches the brace lists in the handlers above. The key comes last so that
    // mouse events can leave it out and get 0; a new field put before it would shift the values of
    // every list.
    struct Event {
        std::string what;
        unsigned flags = 0;
        vcPixel pixel;
        gePoint2 world;
        unsigned key = 0;
    };
    // Grows until a test clears it, in order of arrival. Moving the cursor may add entries of its
    // own, which is why tests clear the list or look at back() rather than count from the start.
    std::vector<Event> events;
    int mode = 0;
};

// A shown view on a document with one 300 by 200 sheet whose lower left corner is at the origin.
// The order of the members matters: document is built from host, and since members are destroyed
// in reverse, view goes before the document it is attached to, and document before host.
struct ViewFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    TestDocumentHost host;
    KorvaneCadDoc document{host};
    vcCadView view;

    ViewFixture()
    {
        document.MaterialBlock().SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), 0);
        document.GetLayerManager().AddLayer(std::make_unique<vcCadLayer>(QStringLiteral("Capa 1")), -1);
        // These tests drive the view with recording tools of their own.
        document.GetToolManager().RemoveAll();
        // Attached before the resize and show below, so that the material is already known when
        // the view gets its first size; TheFirstSizeFitsTheMaterial relies on the fit made then.
        view.AttachDocument(&document);
        view.resize(820, 620);
        view.show();
        // Lets the pending show, resize and paint events run now, so that each test starts from a
        // view that has its final size and mapping.
        QCoreApplication::processEvents();
    }

    // Adds a recording tool and returns a reference to it. The manager takes ownership, so the
    // reference holds only while the tool stays in it. A second tool with another name is added
    // without becoming current, as with vcHandleEditTool in CommandsOfTheView.
    RecordingTool& AddTool(const QString& name = QStringLiteral("vcSelectTool"))
    {
        auto tool = std::make_unique<RecordingTool>(name);
        RecordingTool& raw = *tool;
        // The document registers its own tools first: the first double
        // added is made current.
        const bool first = document.GetToolManager().FindTool(name) == nullptr &&
                           !dynamic_cast<RecordingTool*>(document.GetCurrentTool());
        // The test for the first double has to come before this line: once the tool is added,
        // FindTool would find the name and no double would ever be made current.
        document.GetToolManager().AddTool(std::move(tool));
        if (first)
            document.GetToolManager().SetCurrentTool(name, nullptr);
        return raw;
    }

    QPoint Centre() const { return QPoint(view.ClientWidth() / 2, view.ClientHeight() / 2); }
};

// With a height of 500, world y 0 lands on the bottom row, 499, and y grows upwards: at 10 pixels
// a unit the point (1, 1) is 10 columns right and 10 rows up, (10, 489).
TEST_F(ViewFixture, MapsWorldToPixelsWithYUpAndClampsFarPoints)
{
    view.SetClientSize(800, 500);
    view.SetOriginAndScale(gePoint2(0, 0), 10);
    EXPECT_EQ(view.WorldToPixel(gePoint2(0, 0)), (vcPixel{0, 499}));
    EXPECT_EQ(view.PixelToWorld({0, 499}), gePoint2(0, 0));
    EXPECT_EQ(view.WorldToPixel(gePoint2(1, 1)), (vcPixel{10, 489}));
    // Column 0 runs from 1.5 pixel widths left of the origin to half a
    // pixel right of it.
    EXPECT_EQ(view.WorldToPixel(gePoint2(-0.1499, 0)).x, 0);
    // The four values around here fit adding half a pixel and cutting towards zero: 0.0499 gives
    // 0.999, so 0, and 0.05 gives 1. On the left, -0.1499 gives -0.999, also 0, and only -0.15
    // reaches -1. Column 0 is therefore two pixel widths wide, and a change to plain rounding or
    // floor would break these lines.
    EXPECT_EQ(view.WorldToPixel(gePoint2(0.0499, 0)).x, 0);
    EXPECT_EQ(view.WorldToPixel(gePoint2(-0.15, 0)).x, -1);
    EXPECT_EQ(view.WorldToPixel(gePoint2(0.05, 0)).x, 1);
    // Mended: far points stay within the pixel limit instead of overflowing.
    EXPECT_EQ(view.WorldToPixel(gePoint2(1e300, -1e300)), (vcPixel{vcCadView::kPixelLimit, vcCadView::kPixelLimit}));
    // Both signs and both axes are tried because y is flipped: a far negative world y becomes a
    // large positive row, and a far positive one a large negative row.
    EXPECT_EQ(view.WorldToPixel(gePoint2(-1e300, 1e300)), (vcPixel{-vcCadView::kPixelLimit, -vcCadView::kPixelLimit}));
    EXPECT_EQ(view.WorldToPixel(gePoint2(1e12, 0)).x, vcCadView::kPixelLimit);
    const geBox2& visible = view.GetVisibleBox();
    // The visible box is the client size over the scale: 800 / 10 = 80 and 500 / 10 = 50.
    EXPECT_EQ(visible.maxX, 80);
    EXPECT_EQ(visible.maxY, 50);
}

TEST_F(ViewFixture, ZoomToBoxFitsWithTheMarginAndTakesASquareForALine)
{
    view.SetClientSize(1000, 400);
    view.ZoomToBox(geBox2(0, 0, 100, 50), 0.05);
    // The height decides here. 50 units with 5% added are 52.5, and a window of 1000 by 400 then
    // shows 52.5 * 1000 / 400 = 131.25 units across, more than the 105 the width needs. The origin
    // is the box's centre less half of what is shown: 50 - 65.625 and 25 - 26.25.
    EXPECT_DOUBLE_EQ(view.Scale(), 1000 / 131.25);
    EXPECT_DOUBLE_EQ(view.GetOrigin().x, 50 - 131.25 / 2);
    EXPECT_DOUBLE_EQ(view.GetOrigin().y, 25 - 52.5 / 2);
    view.ZoomToBox(geBox2(5, 0, 5, 20), 0.05);
    EXPECT_DOUBLE_EQ(view.Scale(), 1000 / (20 * 1000.0 / 400 * 1.05));
    const double scale = view.Scale();
    // A single point and an empty box give nothing to fit, so both calls must leave the scale as
    // it was instead of dividing by zero.
    view.ZoomToBox(geBox2(5, 5, 5, 5), 0.05);
    view.ZoomToBox(geBox2(), 0.05);
    EXPECT_EQ(view.Scale(), scale);
}

TEST_F(ViewFixture, TheFirstSizeFitsTheMaterial)
{
    const geBox2& visible = view.GetVisibleBox();
    EXPECT_LE(visible.minX, 0);
    EXPECT_GE(visible.maxX, 300);
    EXPECT_LE(visible.minY, 0);
    EXPECT_GE(visible.maxY, 200);
    // The tighter of the two directions has exactly the 5% margin; the other shows more, depending
    // on the window's proportions. Taking the smaller ratio keeps the check independent of the
    // space that frame and scroll bars use.
    EXPECT_NEAR(std::min(visible.XLength() / 300, visible.YLength() / 200), 1.05, 1e-9);
}

// Sends the event straight to the widget, so it has been handled when the call returns. Qt counts
// wheel angles in eighths of a degree, and 120 is one notch of a common mouse. The pixel delta
// stays empty, so only the angle can cause a zoom.
void Wheel(QWidget* target, QPoint at, int delta, Qt::MouseButtons buttons = Qt::NoButton)
{
    QWheelEvent event(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, delta), buttons,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

TEST_F(ViewFixture, AWheelNotchZoomsAboutTheCursor)
{
    const QPoint at(200, 150);
    // The world point under the cursor is noted before the zoom, because the mapping changes with
    // it. The same pixel must give the same world point afterwards, to within rounding.
    const gePoint2 under = view.PixelToWorld({at.x(), at.y()});
    const double scale = view.Scale();
    Wheel(view.viewport(), at, 120);
    EXPECT_DOUBLE_EQ(view.Scale(), scale * 1.25);
    const gePoint2 after = view.PixelToWorld({at.x(), at.y()});
    EXPECT_NEAR(after.x, under.x, 1e-9);
    EXPECT_NEAR(after.y, under.y, 1e-9);
    Wheel(view.viewport(), at, -120);
    EXPECT_NEAR(view.Scale(), scale, 1e-12);
    // A fine wheel adds up to notches; a held button stops the wheel.
    Wheel(view.viewport(), at, 60);
    EXPECT_NEAR(view.Scale(), scale, 1e-12);
    Wheel(view.viewport(), at, 60);
    EXPECT_NEAR(view.Scale(), scale * 1.25, 1e-12);
    Wheel(view.viewport(), at, 120, Qt::LeftButton);
    EXPECT_NEAR(view.Scale(), scale * 1.25, 1e-12);
}

TEST_F(ViewFixture, ZoomStopsAtItsLimits)
{
    for (int i = 0; i < 200; ++i)
        view.ZoomAbout(10, 10, 1);
    // 200 single notches are far more than the range needs, so the scale must have stopped at the
    // limit itself; the exact comparison shows that it is set to the limit and not left just short
    // of it.
    EXPECT_EQ(view.Scale(), vcCadView::kMaxScale);
    for (int i = 0; i < 400; ++i)
        view.ZoomAbout(10, 10, -1);
    EXPECT_EQ(view.Scale(), vcCadView::kMinScale);
    view.ZoomAbout(10, 10, 2);
    // Several notches in one call multiply the factor, 1.25 * 2 = 2.5, and do not compound to 1.25
    // * 1.25 = 1.5625. Going back by two divides by the same 2.5, so the pair returns to the
    // start.
    EXPECT_DOUBLE_EQ(view.Scale(), vcCadView::kMinScale * 2.5);
    view.ZoomAbout(10, 10, -2);
    EXPECT_DOUBLE_EQ(view.Scale(), vcCadView::kMinScale);
}

TEST_F(ViewFixture, ScrollBarsStepByLinesAndPagesAndStopAtTheRangeEnd)
{
    view.ZoomToBox(geBox2(0, 0, 300, 200), 0.05);
    QScrollBar* bar = view.horizontalScrollBar();
    // The bar covers positions 0 to 1000. A thumb as long as the page and standing at the maximum
    // ends on position 1000, so the maximum is 1000 - page + 1.
    EXPECT_EQ(bar->maximum(), 1001 - view.HorizontalPage());
    EXPECT_EQ(bar->pageStep(), view.HorizontalPage());
    const double width = view.GetVisibleBox().XLength();
    const double start = view.GetOrigin().x;
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // A line step is a twentieth of the visible width and a page step half of it, so one line
    // forward and one page back end at 0.05 - 0.5 = -0.45 widths from the start.
    EXPECT_NEAR(view.GetOrigin().x - start, 0.05 * width, 1e-9);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_NEAR(view.GetOrigin().x - start, -0.45 * width, 1e-9);
    // Far right: a page step stops exactly at the range end (job + width).
    for (int i = 0; i < 20; ++i)
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // The range reaches one job width past the sheet, to x = 600. Twenty half-width pages would go
    // well beyond it, so the last step has to be shortened to what is left.
    EXPECT_NEAR(view.GetVisibleBox().maxX, 300 + 300, 1e-9);
    // The thumb in the middle centres the view on the job.
    view.Scroll(Qt::Horizontal, vcCadView::SB_THUMBTRACK, 500 - view.HorizontalPage() / 2);
    // The tolerance is one thumb position: 900 units of range, three job widths, spread over 1000
    // positions make 0.9 units. The thumb's place is a whole number, so the centre cannot be hit
    // more closely than that.
    EXPECT_NEAR((view.GetVisibleBox().minX + view.GetVisibleBox().maxX) / 2, 150, 300 * 3 / 1000.0);
    // Up on the vertical bar moves the view towards larger y.
    const double y = view.GetOrigin().y;
    view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // Bar values grow downwards while world y grows upwards, so the step that lowers the bar's
    // value must raise the origin.
    EXPECT_NEAR(view.GetOrigin().y - y, 0.05 * view.GetVisibleBox().YLength(), 1e-9);
}

// Works on plain numbers without a view, so the arithmetic of the steps can be checked apart from
// the widget.
TEST(ScrollDelta, RequestsAsTheTableGivesThem)
{
    // Each expected value is the step or what is left of the range, whichever is shorter. From 897
    // the view ends at 997, so a line down moves 3 and not 5; from 880 it ends at 980, so a page
    // down moves 20 and not 50; from 2 a line up moves only 2.
    struct Case {
        int request;
        double start;
        double expected;
    };
    // A view 100 wide over the range 0..1000.
    const Case cases[] = {
        {vcCadView::SB_LINEUP, 500, -5},   {vcCadView::SB_LINEUP, 2, -2},      {vcCadView::SB_LINEDOWN, 500, 5},
        {vcCadView::SB_LINEDOWN, 897, 3},  {vcCadView::SB_PAGEUP, 500, -50},   {vcCadView::SB_PAGEUP, 30, -30},
        {vcCadView::SB_PAGEDOWN, 880, 20}, {vcCadView::SB_OTHER, 500, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(vcCadView::ScrollDelta(c.request, 0, c.start, 100, 0, 1000, 100), c.expected) << c.request;
    // The thumb's centre becomes the view's centre.
    EXPECT_DOUBLE_EQ(vcCadView::ScrollDelta(vcCadView::SB_THUMBTRACK, 450, 0, 100, 0, 1000, 100), 450);
}

TEST_F(ViewFixture, PanningMovesThePixelsOrRepaintsAll)
{
    document.MaterialBlock().SetBlock(true, 30, 200, 10, 0, gePoint2(0, 0), 0);
    view.SetOriginAndScale(gePoint2(-10, -10), 10);
    view.UpdateNow();
    // At 10 pixels a unit this is a move of half a pixel, too little to shift the picture, and the
    // call reports that nothing moved.
    EXPECT_FALSE(view.PanBy(gePoint2(1, 1), gePoint2(1.05, 1)));
    // A default-built point is not taken as (0, 0): from there the move would be 10 pixels on both
    // axes and would be carried out.
    EXPECT_FALSE(view.PanBy(gePoint2(), gePoint2(1, 1)));
    // Taken before the pan, since WorldToPixel follows the new origin afterwards. The sheet's
    // right edge starts at column (30 + 10) * 10 = 400 and should be found at 420.
    const int edge = view.WorldToPixel(gePoint2(30, 0)).x;
    const int row = view.WorldToPixel(gePoint2(0, 40)).y;
    ASSERT_EQ(QColor(view.BackBuffer().pixel(edge, row)), QColor(0, 0, 0));
    // Two units right: the picture, right edge of the sheet included, moves
    // 20 pixels to the right and is on screen at once.
    EXPECT_TRUE(view.PanBy(gePoint2(1, 1), gePoint2(3, 1)));
    // Dragging the picture to the right shows more on the left, so the origin moves against the
    // drag: -10 - 2 = -12.
    EXPECT_EQ(view.GetOrigin(), gePoint2(-12, -10));
    EXPECT_TRUE(view.InvalidRegion().isEmpty());
    EXPECT_EQ(QColor(view.BackBuffer().pixel(edge + 20, row)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(view.BackBuffer().pixel(edge, row)), QColor(255, 255, 255));
    // A quarter of the width or more: all drawn again, with the same result.
    const double quarter = view.ClientWidth() / 4.0 / 10.0;
    // The distance is worked out from the real client width, so the pan is exactly at the quarter
    // whatever space the scroll bars take.
    EXPECT_TRUE(view.PanBy(gePoint2(0, 0), gePoint2(quarter, 0)));
    EXPECT_NEAR(view.GetOrigin().x, -12 - quarter, 1e-12);
    EXPECT_EQ(QColor(view.BackBuffer().pixel(view.WorldToPixel(gePoint2(30, 0)).x, row)), QColor(0, 0, 0));
}

TEST_F(ViewFixture, AMiddleDragPansAndNoToolSeesIt)
{
    RecordingTool& tool = AddTool();
    view.SetOriginAndScale(gePoint2(0, 0), 10);
    QWidget* area = view.viewport();
    QTest::mousePress(area, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 100));
    EXPECT_TRUE(view.IsPanning());
    // A left click in the middle of the pan must not reach the tool, neither as a press nor as a
    // release; the empty event list below shows this.
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(area, QPoint(150, 80));
    QTest::mouseRelease(area, Qt::MiddleButton, Qt::NoModifier, QPoint(150, 80));
    EXPECT_FALSE(view.IsPanning());
    EXPECT_TRUE(tool.events.empty());
    // The drag goes 50 pixels right and 20 up. At 10 pixels a unit that is 5 and 2 units, and the
    // origin moves the opposite way, to (-5, -2).
    EXPECT_NEAR(view.GetOrigin().x, -5, 1e-9);
    EXPECT_NEAR(view.GetOrigin().y, -2, 1e-9);

    // Without a pan the tool gets the events with the world point and flags.
    QTest::mouseClick(area, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 20));
    ASSERT_EQ(tool.events.size(), 2u);
    EXPECT_EQ(tool.events[0].what, "ldown");
    EXPECT_EQ(tool.events[0].flags, unsigned(MK_LBUTTON | MK_SHIFT));
    EXPECT_EQ(tool.events[0].pixel, (vcPixel{10, 20}));
    EXPECT_EQ(tool.events[0].world, view.PixelToWorld({10, 20}));
    EXPECT_EQ(tool.events[1].what, "lup");
    QTest::mouseDClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    EXPECT_EQ(tool.events.back().what, "dblclk");
}

TEST_F(ViewFixture, AKeyReachesTheToolWithTheCursorsWorldPointOrNone)
{
    RecordingTool& tool = AddTool();
    // Puts the cursor outside the view, so that the key has no world point to go with it. The tool
    // then gets DBL_MAX in both coordinates, and code in a tool must test for that before it uses
    // the point.
    QCursor::setPos(view.viewport()->mapToGlobal(QPoint(-40, -40)));
    tool.events.clear();
    QTest::keyClick(&view, Qt::Key_Left, Qt::ControlModifier);
    // The Ctrl key itself comes first.
    ASSERT_EQ(tool.events.size(), 2u);
    EXPECT_EQ(tool.events[0].key, unsigned(VK_CONTROL));
    tool.events.erase(tool.events.begin());
    EXPECT_EQ(tool.events[0].key, unsigned(VK_LEFT));
    EXPECT_EQ(tool.events[0].flags, unsigned(MK_CONTROL));
    EXPECT_EQ(tool.events[0].world, gePoint2(DBL_MAX, DBL_MAX));
    QCursor::setPos(view.viewport()->mapToGlobal(QPoint(30, 40)));
    tool.events.clear();
    // Not every platform lets a program place the cursor. Where it did not land on this pixel, the
    // expected world point would mean nothing, so the check is left out.
    if (view.viewport()->mapFromGlobal(QCursor::pos()) == QPoint(30, 40)) {
        QTest::keyClick(&view, Qt::Key_Delete);
        EXPECT_EQ(tool.events.back().key, unsigned(VK_DELETE));
        EXPECT_EQ(tool.events.back().world, view.PixelToWorld({30, 40}));
    }
}

TEST_F(ViewFixture, InvalidatingABoxOutsideTheViewMarksNothing)
{
    QCoreApplication::processEvents();
    // Repaints what the start-up left invalid; otherwise the region would not be empty to begin
    // with and the checks below would say nothing about InvalidateBox.
    view.UpdateNow();
    ASSERT_TRUE(view.InvalidRegion().isEmpty());
    view.InvalidateBox(geBox2(10000, 10000, 10001, 10001), 2);
    EXPECT_TRUE(view.InvalidRegion().isEmpty());
    // An empty box has no place in the view and must not be turned into a region, let alone the
    // whole window.
    view.InvalidateBox(geBox2(), 2);
    EXPECT_TRUE(view.InvalidRegion().isEmpty());
    view.InvalidateBox(geBox2(0, 0, 10, 10), 2);
    EXPECT_FALSE(view.InvalidRegion().isEmpty());
}

TEST_F(ViewFixture, OnDrawShowsGreySurroundWhiteSheetBlackEdgesShadowAndAxes)
{
    view.SetClientSize(800, 600);
    view.ZoomToBox(geBox2(0, 0, 300, 200), 0.2);
    RecordingCanvas canvas;
    view.OnDraw(canvas);
    const vcPixel low = view.WorldToPixel(gePoint2(0, 0));
    const vcPixel high = view.WorldToPixel(gePoint2(300, 200));
    bool grey = false;
    bool white = false;
    for (const auto& fill : canvas.CallsOf(RecordedKind::fill)) {
        if (fill.fillColour == MakeColourRef(220, 220, 220))
            grey = true;
        if (fill.fillColour == MakeColourRef(255, 255, 255)) {
            white = true;
            // The fill starts one pixel inside the left and top edges and, as its second corner is
            // not included, stops just before the right and bottom ones. The four black lines thus
            // keep their pixels. Rows grow downwards, so the top comes from high and the bottom
            // from low.
            EXPECT_EQ(fill.pixels[0], (vcPixel{low.x + 1, high.y + 1}));
            EXPECT_EQ(fill.pixels[1], (vcPixel{high.x, low.y}));
        }
    }
    EXPECT_TRUE(grey);
    EXPECT_TRUE(white);
    int black = 0;
    int shadow = 0;
    int axes = 0;
    for (const auto& line : canvas.CallsOf(RecordedKind::pixelPolyline)) {
        if (line.colour == 0)
            ++black;
        else if (line.colour == MakeColourRef(128, 128, 128))
            ++shadow;
        else if (line.colour == MakeColourRef(200, 200, 200))
            ++axes;
    }
    EXPECT_EQ(black, 4);   // the sheet is the job area: its four edges
    EXPECT_EQ(shadow, 2);  // right and bottom
    EXPECT_EQ(axes, 2);

    // On a machine bed: the bed's edges and the sheet's, each with a shadow.
    mcMachineProperties bed(QStringLiteral("Tavik-B"), 350, 250, true, MakeColourRef(238, 158, 44));
    // The host is asked for the machine when the view draws, so setting the pointer is enough to
    // make the next OnDraw show the bed.
    host.machine = &bed;
    document.MaterialBlock().SetBlock(true, 300, 200, 10, 0, gePoint2(10, 10), 0);
    view.ZoomToBox(geBox2(0, 0, 350, 250), 0.2);
    canvas.Clear();
    view.OnDraw(canvas);
    black = shadow = 0;
    for (const auto& line : canvas.CallsOf(RecordedKind::pixelPolyline)) {
        black += line.colour == 0 ? 1 : 0;
        shadow += line.colour == MakeColourRef(128, 128, 128) ? 1 : 0;
    }
    EXPECT_EQ(black, 8);
    EXPECT_EQ(shadow, 4);
    bool bedFill = false;
    for (const auto& fill : canvas.CallsOf(RecordedKind::fill))
        bedFill = bedFill || fill.fillColour == MakeColourRef(238, 158, 44);
    EXPECT_TRUE(bedFill);
    // bed is local to this test while host belongs to the fixture and lives longer, so the pointer
    // is cleared here.
    host.machine = nullptr;

    // A view away from the job is all grey.
    canvas.Clear();
    view.SetOriginAndScale(gePoint2(5000, 5000), 10);
    view.OnDraw(canvas);
    ASSERT_EQ(canvas.CallsOf(RecordedKind::fill).size(), 1u);
    // The one grey fill runs to (800, 600), the client size itself and not the last pixel (799,
    // 599), which shows that a fill's second corner lies just outside it.
    EXPECT_EQ(canvas.CallsOf(RecordedKind::fill)[0].pixels[1], (vcPixel{800, 600}));
}

TEST_F(ViewFixture, TheScreenShowsTheWhiteSheetOnGrey)
{
    QCoreApplication::processEvents();
    const QImage shot = view.viewport()->grab().toImage();
    const vcPixel inside = view.WorldToPixel(gePoint2(150, 100));
    // The fit leaves at least 7.5 units on the left of the sheet, half of 5% of 300, so x = -5 is
    // in the view but off the sheet.
    const vcPixel outside = view.WorldToPixel(gePoint2(-5, 100));
    EXPECT_EQ(QColor(shot.pixel(inside.x, inside.y)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(shot.pixel(outside.x, outside.y)), QColor(220, 220, 220));
    const vcPixel corner = view.WorldToPixel(gePoint2(300, 0));
    // Probes the right edge five pixels above the corner, where the pixel belongs to that edge
    // alone.
    EXPECT_EQ(QColor(shot.pixel(corner.x, corner.y - 5)), QColor(0, 0, 0));
}

TEST_F(ViewFixture, XorDrawnTwiceLeavesTheBackBufferAsItWas)
{
    QCoreApplication::processEvents();
    view.UpdateNow();
    // A deep copy, so that drawing into the buffer later cannot change the picture compared with.
    const QImage before = view.BackBuffer().copy();
    view.DrawPixelRect({20, 20}, {120, 90}, true, MakeColourRef(120, 120, 20));
    // Without this check, drawing that did nothing at all would pass the comparison after the
    // second call.
    EXPECT_NE(view.BackBuffer(), before);
    view.DrawPixelRect({20, 20}, {120, 90}, true, MakeColourRef(120, 120, 20));
    EXPECT_EQ(view.BackBuffer(), before);
    const gePoint2 band[3] = {gePoint2(10, 10), gePoint2(200, 150), gePoint2(10, 150)};
    view.SetPen(MakeColourRef(0, 200, 0), false);
    view.DrawPolyline(band, 3, true);
    view.DrawPolyline(band, 3, true);
    EXPECT_EQ(view.BackBuffer(), before);
    // These drawings go into the back buffer directly and mark nothing for repaint. If they did, a
    // repaint between the two calls would wipe the first, and the second would then leave its
    // lines behind.
    EXPECT_TRUE(view.InvalidRegion().isEmpty());
}

TEST_F(ViewFixture, TextBoxesSaveAndRestoreThePixelsUnderThem)
{
    QCoreApplication::processEvents();
    view.UpdateNow();
    const QImage before = view.BackBuffer().copy();
    vcPixelRect box;
    std::unique_ptr<vcSavedPixels> saved;
    // An empty text draws nothing and returns false, so a caller has to check the result before it
    // uses the box or the saved pixels.
    EXPECT_FALSE(view.DrawTextBox(QString(), 50, 50, &box, &saved, {.transparent = true}));
    ASSERT_TRUE(view.DrawTextBox(QStringLiteral("X:12.5\nY:3.0"), 50, 50, &box, &saved, {}));
    // The box reaches two pixels beyond the given point on its anchored side: 50 - 2 on the left
    // here, 200 + 2 on the right in the last check.
    EXPECT_EQ(box.left, 48);
    EXPECT_EQ(box.top, 48);
    EXPECT_GT(box.Height(), 2 * QFontMetrics(view.font()).height() / 2);
    ASSERT_TRUE(saved);
    EXPECT_NE(view.BackBuffer(), before);
    // The caller owns the saved pixels and hands them back to undo the drawing. That works only as
    // long as nothing else has been drawn over the box in between.
    view.RestoreBackground(*saved);
    EXPECT_EQ(view.BackBuffer(), before);
    // Anchored at its right edge.
    vcPixelRect right;
    // Passing null for the saved pixels draws the box without keeping what was under it.
    view.DrawTextBox(QStringLiteral("abc"), 200, 50, &right, nullptr, {.transparent = true, .anchorLeft = false});
    EXPECT_EQ(right.right, 202);
}

TEST_F(ViewFixture, CommandsOfTheView)
{
    RecordingTool& select = AddTool(QStringLiteral("vcSelectTool"));
    AddTool(QStringLiteral("vcHandleEditTool"));
    auto square = std::make_unique<vcCadObject>();
    vcCadObject* object = square.get();
    // The layer now owns the object; the raw pointer taken before the move is what the selection
    // is given.
    document.GetLayerManager().GetActiveLayer()->AddObject(std::move(square));
    document.GetSelection().Add(object);
    view.OnSelectToolCommand();
    EXPECT_TRUE(document.GetSelection().IsEmpty());

    view.OnToggleNodeEditCommand();
    EXPECT_TRUE(document.IsCurrentTool(QStringLiteral("vcHandleEditTool")));
    view.OnToggleNodeEditCommand();
    EXPECT_TRUE(document.IsCurrentTool(QStringLiteral("vcSelectTool")));
    // Gives the select tool a mode other than 0 before leaving it, so that the check below shows
    // that the command resets the mode and not only the current tool.
    select.mode = 1;
    view.OnNodeEditCommand();
    view.OnSelectToolCommand();
    EXPECT_TRUE(document.IsSelectToolActive());
    EXPECT_EQ(select.mode, 0);

    view.SetOriginAndScale(gePoint2(1000, 1000), 1);
    view.OnZoomJobCommand();
    EXPECT_LE(view.GetVisibleBox().minX, 0);
    EXPECT_GE(view.GetVisibleBox().maxX, 300);
    // Without a bed nothing moves.
    const double scale = view.Scale();
    view.OnZoomBedCommand();
    EXPECT_EQ(view.Scale(), scale);
    mcMachineProperties bed(QStringLiteral("Tavik-A"), 350, 200, true, 0);
    host.machine = &bed;
    view.OnZoomBedCommand();
    EXPECT_GE(view.GetVisibleBox().maxX, 350);
}

TEST_F(ViewFixture, PrintingDrawsTheJobIntoThePrinter)
{
    // The page has the size of the view's client area, so WorldToPixel of the view gives the right
    // place on the page too. It starts black, a colour found at neither probe, so both probes
    // prove that something was printed there.
    QImage page(view.ClientWidth(), view.ClientHeight(), QImage::Format_RGB32);
    page.fill(Qt::black);
    QPainter painter(&page);
    view.PrintTo(painter);
    // The painter has to let go of the image before its pixels are read.
    painter.end();
    const vcPixel inside = view.WorldToPixel(gePoint2(150, 100));
    EXPECT_EQ(QColor(page.pixel(inside.x, inside.y)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(page.pixel(1, 1)), QColor(220, 220, 220));
}

struct SkippingFixture : ::testing::Test {
    ScopedTestProfile profile;
    utRecordingMessageSink sink;
    TestDocumentHost host;
    KorvaneCadDoc document{host};
    vcCadView view;

    SkippingFixture()
    {
        document.MaterialBlock().SetBlock(true, 300, 200, 10, 0, gePoint2(0, 0), 0);
        document.GetToolManager().RemoveAll();
        view.AttachDocument(&document);
        view.resize(420, 320);
        view.show();
        QCoreApplication::processEvents();
    }
    // Detaches the view while the document still exists, so that nothing of the view's own
    // teardown has a document to work on.
    ~SkippingFixture() override { view.AttachDocument(nullptr); }

    // The tests never add Azul, Rojo or Verde first, so this counts on the lookup handing back a
    // layer for a new name.
    vcCadLayer& Layer(const QString& name, utColourRef colour)
    {
        vcCadLayer* layer = document.GetLayerManager().GetLayerWithName(name);
        layer->SetColour(colour);
        return *layer;
    }

    // A repaint of the whole view, which skips objects outside it.
    QImage Repainted()
    {
        // The whole view is marked first; otherwise UpdateNow would redraw only the parts that
        // happened to be invalid, and old pixels could hide an object skipped by mistake.
        view.InvalidateView(true);
        view.UpdateNow();
        return view.BackBuffer().copy();
    }
    // The same mapping drawn into a picture, every object drawn.
    QImage EverythingDrawn()
    {
        // Size and format must match the back buffer, because QImage compares both before it
        // compares the pixels.
        QImage picture(view.BackBuffer().size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        view.PrintTo(painter);
        return picture;
    }
};

TEST_F(SkippingFixture, ARepaintThatSkipsObjectsOutsideGivesThePixelsOfOneThatDrawsAll)
{
    view.ZoomToBox(geBox2(100, 100, 140, 130), 0.0);
    const geBox2 shown = view.GetVisibleBox();
    // The size of one pixel in world units, so that the gaps below stay the same on screen
    // whatever scale the fit gives. Only the last gap, 30.0, is in world units.
    const double pixel = 1.0 / view.Scale();
    vcCadLayer& blue = Layer(QStringLiteral("Azul"), MakeColourRef(0, 0, 255));
    // Squares of 5 units whose nearest edge lies this far outside each edge
    // of the view: touching it, within a pen's rounding, within a marker's
    // reach, and far beyond anything drawn.
    for (const double gap : {0.0, 0.4 * pixel, pixel, 6 * pixel, 40 * pixel, 30.0}) {
        blue.AddObject(SquareObject(shown.minX - gap - 5, shown.minY + 10, 5));
        blue.AddObject(SquareObject(shown.maxX + gap, shown.minY + 10, 5));
        blue.AddObject(SquareObject(shown.minX + 10, shown.minY - gap - 5, 5));
        blue.AddObject(SquareObject(shown.minX + 10, shown.maxY + gap, 5));
    }
    // A square around the whole view, one inside it, and a selected square
    // just outside (its start marker reaches in).
    blue.AddObject(SquareObject(shown.minX - 50, shown.minY - 50, 200));
    blue.AddObject(SquareObject(shown.minX + 5, shown.minY + 5, 3));
    auto selected = SquareObject(shown.maxX + 2 * pixel, shown.minY + 20, 5);
    vcCadObject* raw = selected.get();
    blue.AddObject(std::move(selected));
    document.GetSelection().Add(raw);

    // Objects that draw with the pen the one before them left: a toolpath
    // outline's vectors, after a square far outside on a red layer, and
    // after a group far outside on a green one.
    const auto outline = [&](double x) {
        auto o = std::make_unique<vcCadToolpathOutline>();
        o->AddObject(SquareObject(x, shown.minY + 20, 4));
        return o;
    };
    vcCadLayer& red = Layer(QStringLiteral("Rojo"), MakeColourRef(255, 0, 0));
    // Skipping this square must still leave its layer's pen set, since the outline that follows
    // draws with whatever pen it finds. Otherwise the outline would come out in the blue of the
    // layer before.
    red.AddObject(SquareObject(shown.maxX + 60, shown.maxY + 60, 5));
    red.AddObject(outline(shown.minX + 12));
    vcCadLayer& green = Layer(QStringLiteral("Verde"), MakeColourRef(0, 255, 0));
    auto group = std::make_unique<vcCadObjectGroup>();
    group->AddObject(SquareObject(shown.minX - 80, shown.minY, 5));
    group->AddObject(SquareObject(shown.minX - 70, shown.minY, 5));
    green.AddObject(std::move(group));
    green.AddObject(outline(shown.minX + 22));

    const QImage skipping = Repainted();
    EXPECT_EQ(skipping, EverythingDrawn());
    // Reads the outline's lower left corner. Comparing the two pictures alone would also pass if
    // both used the same wrong pen, so the colours are checked on their own.
    const auto colourAt = [&](double x) {
        const vcPixel corner = view.WorldToPixel(gePoint2(x, shown.minY + 20));
        return QColor(skipping.pixel(corner.x, corner.y));
    };
    EXPECT_EQ(colourAt(shown.minX + 12), QColor(255, 0, 0));
    EXPECT_EQ(colourAt(shown.minX + 22), QColor(0, 255, 0));
}

// The records a layer keeps for skipping must follow every change made
// between two repaints: each step below changes what the view shows, and
// the next repaint must show it as drawing every object does.
TEST_F(SkippingFixture, EveryChangeBetweenRepaintsShowsInTheNextOne)
{
    view.ZoomToBox(geBox2(100, 100, 140, 130), 0.0);
    const geBox2 shown = view.GetVisibleBox();
    vcCadLayer& layer = Layer(QStringLiteral("Azul"), MakeColourRef(0, 0, 255));
    const auto add = [&](std::unique_ptr<vcCadContour> square) {
        vcCadContour* raw = square.get();
        layer.AddObject(std::move(square));
        return raw;
    };
    // Kept as raw pointers so that the steps can reach the squares later; the layer owns them.
    // nearEdge starts 2 units inside the right edge and ends 3 outside, the others start wholly
    // out of view.
    vcCadContour* far = add(SquareObject(shown.minX - 40, shown.minY + 10, 5));
    vcCadContour* nearEdge = add(SquareObject(shown.maxX - 2, shown.minY + 20, 5));
    vcCadContour* replaced = add(SquareObject(shown.maxX + 40, shown.maxY + 40, 5));
    vcCadContour* edited = add(SquareObject(shown.minX + 10, shown.maxY + 40, 5));
    vcCadContour* added = nullptr;
    // None of these ever comes into the view: they start 60 units to its right and go on from
    // there, so that there are many objects to pass over at each repaint.
    for (int i = 0; i < 200; ++i)
        add(SquareObject(shown.maxX + 60 + i, shown.minY, 0.5));

    // The steps run in this order and build on each other: "removed" needs the square that "added
    // inside" stored. Moving far by 45 takes it from 40 units left of the view to 5 inside;
    // editing moves its contour from 40 above the top edge to 3 below it. That edit goes past the
    // object, so InvalidateBounds has to tell it that its box is out of date.
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"moved into the view", [&] { far->Transform(dz::geometry::TranslationMatrix2D({45, 0})); }},
        {"selected across the edge", [&] { document.GetSelection().Add(nearEdge); }},
        {"deselected", [&] { document.GetSelection().Remove(nearEdge, false); }},
        {"added inside", [&] { added = add(SquareObject(shown.minX + 20, shown.minY + 5, 4)); }},
        {"removed", [&] { layer.RemoveObject(added); }},
        {"its contour replaced",
         [&] {
             auto square = SquareObject(shown.minX + 25, shown.minY + 15, 4);
             replaced->SetContour(square->GetContour()->Clone());
         }},
        {"its contour edited in place",
         [&] {
             edited->GetContour()->Transform(dz::geometry::TranslationMatrix2D({0, -43}));
             edited->InvalidateBounds();
         }},
    };
    QImage before = Repainted();
    ASSERT_EQ(before, EverythingDrawn());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const QImage after = Repainted();
        // Catches a step that changes nothing visible, which would make the next comparison empty.
        // The comparison with the full drawing then catches a record that was not brought up to
        // date.
        EXPECT_NE(after, before);
        EXPECT_EQ(after, EverythingDrawn());
        before = after;
    }
}

} // namespace

// The camera following the mouse: the first usable resize, the modes of
// the buttons, the right drag's dead zone, the wheel, a pan that moves the
// rotation centre, and the strip's buttons.

#include "scene/k3dNavigation.h"

#include <gtest/gtest.h>

using namespace dz::scene;

namespace {

// The top lies on Z 0, the plane from which a pan takes the new rotation centre.
const geBox3 kDrawing{{0.0, 0.0, -10.0}, {100.0, 80.0, 0.0}};

// A navigation after its first usable resize, in a 400 x 300 window and fitted to kDrawing. The
// projection is chosen before the resize so that the fit is made for it.
k3dNavigation Ready(bool orthographic = true)
{
    k3dNavigation nav;
    nav.SetOrthographic(orthographic);
    EXPECT_TRUE(nav.Resize(400, 300, 1000, 800, kDrawing));
    return nav;
}

} // namespace

TEST(Navigation, TheFirstUsableResizeShowsThePlanViewAndLargeOnesAreIgnored)
{
    k3dNavigation nav;
    EXPECT_FALSE(nav.Resize(0, 300, 1000, 800, kDrawing));
    EXPECT_FALSE(nav.Resize(1000, 300, 1000, 800, kDrawing)) << "as wide as the main window";
    EXPECT_FALSE(nav.IsInitialised());
    ASSERT_TRUE(nav.Resize(400, 300, 1000, 800, kDrawing));
    EXPECT_TRUE(nav.IsInitialised());
    EXPECT_EQ(nav.Camera().ViewDirection(), (geVector3{-0.0, -0.0, -1.0}));
    const double width = nav.Camera().ViewWidth();
    EXPECT_FALSE(nav.Resize(1200, 900, 1000, 800, kDrawing));
    EXPECT_EQ(nav.Camera().ViewWidth(), width) << "the old fit stays";
    // No drawing: 100 units around the origin.
    k3dNavigation empty;
    // The default box runs from -50 to 50 on each axis, so its middle is the origin.
    ASSERT_TRUE(empty.Resize(300, 300, 1000, 800, geBox3{}));
    EXPECT_EQ(empty.Camera().RotationCentre(), (gePoint3{0.0, 0.0, 0.0}));
}

TEST(Navigation, ButtonsAndKeysChooseTheMode)
{
    using B = k3dNavigation::Buttons;
    using M = k3dNavigation::Mode;
    struct Case {
        B buttons;
        M mode;
    };
    // The flags stand in the order left, right, middle, Ctrl, Shift. Left with Ctrl pans, while
    // left with Shift still rotates.
    const Case cases[] = {
        {{true, true, false, false, false}, M::Pan},   {{true, false, false, true, false}, M::Pan},
        {{false, true, false, true, false}, M::Pan},   {{false, false, true, false, false}, M::Pan},
        {{false, true, false, false, false}, M::Zoom}, {{true, false, false, false, true}, M::Rotate},
        {{false, false, false, false, false}, M::ReadOut},
    };
    for (const Case& c : cases)
        EXPECT_EQ(k3dNavigation::ModeOf(c.buttons), c.mode);
}

TEST(Navigation, ShortRightDragsAddUpBeforeTheyZoom)
{
    k3dNavigation nav = Ready();
    const double width = nav.Camera().ViewWidth();
    const k3dNavigation::Buttons right{false, true, false, false, false};
    nav.RightButtonDown(200, 100);
    nav.MouseMove(200, 103, right, kDrawing);
    // Measured from 100, not from 103, because a move that does not zoom leaves the last point
    // alone.
    nav.MouseMove(200, 105, right, kDrawing);
    EXPECT_EQ(nav.Camera().ViewWidth(), width) << "5 pixels within a tenth of the height";
    // 6 pixels pass the limit of 5; the view zooms out one step of 0.1 and 106 becomes the last
    // point.
    nav.MouseMove(200, 106, right, kDrawing);
    EXPECT_DOUBLE_EQ(nav.Camera().ViewWidth(), width * 1.1) << "down zooms out";
    // 36 pixels up are 1.2 tenths of 300, cut to 1, and make one step in. Each step works on the
    // current width, so the two together give 0.99 of the first width.
    nav.MouseMove(200, 70, right, kDrawing);
    EXPECT_DOUBLE_EQ(nav.Camera().ViewWidth(), width * 1.1 * 0.9) << "a tenth of the height up zooms in";
    EXPECT_TRUE(nav.RightButtonUp(200, 70));
    EXPECT_FALSE(nav.HasCapture());
}

TEST(Navigation, TheWheelZoomsInForwardAndAtZero)
{
    for (bool orthographic : {true, false}) {
        k3dNavigation nav = Ready(orthographic);
        const double width = nav.Camera().ViewWidth();
        // A delta of 0 is not below 0 and counts as forward, with the plain step of 0.2.
        nav.Wheel(0, false);
        EXPECT_DOUBLE_EQ(nav.Camera().ViewWidth(), width * 0.8);
        // Backwards with Ctrl widens the view by the larger step of 0.4.
        nav.Wheel(-120, true);
        EXPECT_DOUBLE_EQ(nav.Camera().ViewWidth(), width * 0.8 * 1.4);
    }
}

TEST(Navigation, AnOrthographicPanOverTheMaterialMovesTheRotationCentre)
{
    k3dNavigation nav = Ready(true);
    const k3dNavigation::Buttons middle{false, false, true, false, false};
    const gePoint3 before = nav.Camera().RotationCentre();
    // Without a button a move only reads out.
    EXPECT_TRUE(nav.MouseMove(240, 150, k3dNavigation::Buttons{}, kDrawing).readOut);
    // Gives the capture and the starting point; without the capture the move below would only read
    // out. The mode comes from the buttons passed with the move, so it pans although the right
    // button went down.
    nav.RightButtonDown(200, 150);
    const k3dNavigation::MoveResult moved = nav.MouseMove(160, 150, middle, kDrawing);
    EXPECT_EQ(moved.mode, k3dNavigation::Mode::Pan);
    EXPECT_TRUE(moved.redraw);
    // The centre of the window now shows a point 40 pixels to the right of
    // the old centre, on Z 0; it is the new rotation centre.
    const gePoint3 after = nav.Camera().RotationCentre();
    // ViewWidth over 400 is the length that one pixel covers, and the picture moved by 200 - 160 =
    // 40 pixels.
    EXPECT_NEAR(after.x, before.x + 40.0 * nav.Camera().ViewWidth() / 400.0, 0.5);
    EXPECT_NEAR(after.y, before.y, 0.5);
    EXPECT_NEAR(after.z, 0.0, 1e-6);
    EXPECT_EQ(nav.Camera().PanX(), 0.0);
    int x = 0, y = 0;
    // The new centre shows in the middle column, so the picture did not jump when the pan went
    // back to 0.
    nav.Camera().ProjectToWindow(after, x, y);
    EXPECT_NEAR(x, 200, 1);
}

TEST(Navigation, StripButtons)
{
    // 75 x 20 strip of three in a 400 wide window: left edge 320, top 7.
    EXPECT_EQ(StripButtonAt(319, 10, 400, 75, 20, 3), -1);
    EXPECT_EQ(StripButtonAt(320, 7, 400, 75, 20, 3), 0);
    // Offset 25 over 25 pixels a button gives 1, and row 26 is the last of the strip's 20 rows.
    EXPECT_EQ(StripButtonAt(345, 26, 400, 75, 20, 3), 1);
    EXPECT_EQ(StripButtonAt(394, 10, 400, 75, 20, 3), 2);
    // The right edge, 320 + 75, is already outside, as is the row 7 + 20 below.
    EXPECT_EQ(StripButtonAt(395, 10, 400, 75, 20, 3), -1);
    EXPECT_EQ(StripButtonAt(330, 27, 400, 75, 20, 3), -1);
}

// Rendering a relief on a view with a camera and no window: colours worked
// out from the lights by hand, the inlay colour in a shallow pocket, the
// blend tint of cut-through material, the bottom face seen from below,
// 2 x 2 blocks while the camera is dragged, and the hit test.

#include "CameraOnlyView.h"

#include "scene/k3dViewSettings.h"
#include "output/rlfDrawableRelief.h"
#include "platform/CArchive.h"
#include "platform/CMemFile.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace dz::scene;

namespace {

constexpr std::uint32_t kMaterial = 0x643200;  // (100, 50, 0)
constexpr std::uint32_t kInlay = 0x0000C8;     // (0, 0, 200)

std::uint32_t Rgb3(int r, int g, int b)
{
    return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

// The light comes from the viewer for these tests.
class ViewerLight {
public:
    ViewerLight() : previous_(ViewSettings().boxRelativeLight) { ViewSettings().boxRelativeLight = false; }
    ~ViewerLight() { ViewSettings().boxRelativeLight = previous_; }

private:
    bool previous_;
};

// A 40 x 40 mm block of 40 x 40 cells, 10 thick, top at Z 0, with a
// pocket of cells 15..24 at the depth.
std::unique_ptr<rlfDrawableRelief> Block(float pocketDepth)
{
    auto relief = std::make_unique<rlfDrawableRelief>(40, 40, 40.0f, 40.0f);
    relief->SetThicknessAndTop(0.0f, 10.0f);
    relief->Fill(0.0f, true);
    for (int y = 15; y <= 24; ++y)
        for (int x = 15; x <= 24; ++x)
            relief->LowerCell(x, y, -pocketDepth);
    return relief;
}

CameraOnlyView PlanView(rlfDrawableRelief& relief, int size = 200)
{
    CameraOnlyView view(size, size);
    view.settings.inlayColour = kMaterial;
    EXPECT_TRUE(view.Fit(relief.GetBoundingBox()));
    return view;
}

} // namespace

TEST(ReliefRender, PlanViewColoursByHand)
{
    const ViewerLight light;
    const auto relief = Block(3.0f);
    CameraOnlyView view = PlanView(*relief);
    ASSERT_TRUE(relief->Draw(view));
    // Looking straight down, light along the view: d = 1, H.n = 1.
    // Each byte c becomes min(254, c (0.4 + 0.55) + 140 x 0.6).
    const std::uint32_t flat = Rgb3(179, 131, 84);
    EXPECT_EQ(view.Pixel(0, 0), 0xB4B4FFu) << "the background's top row";
    int x = 0, y = 0;
    view.camera.ProjectToWindow({5.5, 5.5, 0.0}, x, y);
    EXPECT_EQ(view.Pixel(x, y), flat) << "top";
    view.camera.ProjectToWindow({20.5, 20.5, -3.0}, x, y);
    EXPECT_EQ(view.Pixel(x, y), flat) << "a pocket's floor is as flat as the top";
    ASSERT_EQ(view.copies.size(), 1u);
    EXPECT_EQ(view.copies[0], (k3dRect{0, 0, 200, 200}));

    // Plain mode: nothing drawn, success.
    view.copies.clear();
    view.settings.shadedMode = false;
    EXPECT_TRUE(relief->Draw(view));
    EXPECT_TRUE(view.copies.empty());
}

TEST(ReliefRender, ShallowPocketsShowTheInlayColour)
{
    const ViewerLight light;
    const auto relief = Block(0.002f);
    CameraOnlyView view = PlanView(*relief);
    view.settings.useInlayColour = true;
    view.settings.inlayColour = kInlay;
    ASSERT_TRUE(relief->RenderAll(view));
    int x = 0, y = 0;
    view.camera.ProjectToWindow({20.5, 20.5, 0.0}, x, y);
    // The inlay light: c (0.3 + 0.7) + 140 x 0.8.
    EXPECT_EQ(view.Pixel(x, y), Rgb3(112, 112, 254));
    view.camera.ProjectToWindow({5.5, 5.5, 0.0}, x, y);
    // The top takes the material light; without a texture the material
    // colour is the inlay colour too.
    EXPECT_EQ(view.Pixel(x, y), Rgb3(84, 84, 254));
}

TEST(ReliefRender, CutThroughMaterialShowsTheBackgroundTintedByTheBlend)
{
    const ViewerLight light;
    auto relief = Block(3.0f);
    relief->Fill(-10.0f, true);
    relief->SetBlend(0.5, 0xFFFFFF);
    CameraOnlyView view = PlanView(*relief, 100);
    ASSERT_TRUE(relief->RenderAll(view));
    int x = 0, y = 0;
    view.camera.ProjectToWindow({20.0, 20.0, 0.0}, x, y);
    // Row colour: t = y / 100 between (180, 180, 255) and (226, 226, 255);
    // then half of it and half white.
    const double t = y / 100.0;
    const int row = static_cast<int>(t * 226 + (1 - t) * 180);
    const int tinted = static_cast<int>(0.5 * 255 + 0.5 * row);
    EXPECT_EQ(view.Pixel(x, y), Rgb3(tinted, tinted, 255));
    EXPECT_EQ(view.Pixel(0, 0), 0xB4B4FFu) << "outside the box: no tint";
}

// A relief read back with a blend weight of 9.75e126 converted that
// colour to an unsigned byte (undefined): a weight far outside 0..1 now
// gives bytes clamped to their range.
TEST(ReliefRender, ABlendFarOutsideItsRangeGivesClampedBytes)
{
    const ViewerLight light;
    auto stored = Block(3.0f);
    stored->Fill(-10.0f, true);
    stored->SetBlend(9.75e126, 0xFF0000);
    CMemFile file;
    {
        CArchive ar(file, CArchive::store);
        stored->Serialize(ar);
    }
    rlfDrawableRelief relief;
    CMemFile reading(file.Data());
    CArchive ar(reading, CArchive::load);
    relief.Serialize(ar);
    ASSERT_EQ(relief.GetBlend(), 9.75e126);
    CameraOnlyView view = PlanView(relief, 100);
    ASSERT_TRUE(relief.RenderAll(view));
    int x = 0, y = 0;
    view.camera.ProjectToWindow({20.0, 20.0, 0.0}, x, y);
    // Each byte of the background row is the row's plus 9.75e126 times
    // (blend colour - row): red (255 in the blend colour, less in the row)
    // far above 255, green and blue (0 in the blend colour) far below 0.
    EXPECT_EQ(view.Pixel(x, y), Rgb3(255, 0, 0));
}

TEST(ReliefRender, TheBottomFaceSeenFromBelowIsLitFromAbove)
{
    const ViewerLight light;
    const auto relief = Block(3.0f);
    CameraOnlyView view(100, 100);
    view.settings.inlayColour = kMaterial;
    const bcUnitQuaternion below(bcQuaternion::FromAngleAxis(std::numbers::pi_v<float>, {1.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(view.Fit(relief->GetBoundingBox(), below));
    ASSERT_GT(view.camera.ViewDirection().z, 0.99);
    ASSERT_TRUE(relief->RenderAll(view));
    // The normal (0, 0, 1) faces away from a light that comes from below:
    // ambient only, 0.4 c.
    EXPECT_EQ(view.Pixel(50, 50), Rgb3(40, 20, 0));
}

TEST(ReliefRender, DraggingRendersTwoByTwoBlocks)
{
    const ViewerLight light;
    const auto relief = Block(3.0f);
    CameraOnlyView still = PlanView(*relief, 40);
    CameraOnlyView dragged = PlanView(*relief, 40);
    dragged.settings.navigating = true;
    ASSERT_TRUE(relief->RenderAll(still));
    ASSERT_TRUE(relief->RenderAll(dragged));
    bool differs = false;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            EXPECT_EQ(dragged.Pixel(x, y), still.Pixel(x - x % 2, y - y % 2)) << x << "," << y;
            differs = differs || dragged.Pixel(x, y) != still.Pixel(x, y);
        }
    }
    EXPECT_TRUE(differs) << "the gradient's odd rows are skipped";
}

TEST(ReliefRender, HitTestGivesTheCellCornerAtItsHeight)
{
    const auto relief = Block(3.0f);
    CameraOnlyView view = PlanView(*relief);
    int x = 0, y = 0;
    view.camera.ProjectToWindow({20.5, 18.5, -3.0}, x, y);
    gePoint3 point;
    int cellX = 0, cellY = 0;
    ASSERT_TRUE(relief->HitTest(view, x, y, point, cellX, cellY));
    EXPECT_EQ(cellX, 20);
    EXPECT_EQ(cellY, 18);
    EXPECT_EQ(point, (gePoint3{20.0, 18.0, -3.0}));
    EXPECT_FALSE(relief->HitTest(view, 0, 0, point, cellX, cellY)) << "outside the relief";
    rlfDrawableRelief empty;
    EXPECT_FALSE(empty.HitTest(view, x, y, point, cellX, cellY));
}

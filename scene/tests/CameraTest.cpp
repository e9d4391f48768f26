// The camera: fits to a 100 x 50 x 10 box at 800 x 600 worked out by hand
// for both projections, the field-of-view cap, rays that project back onto
// their pixels, the zoom's bounds and a failed fit that keeps the camera.

#include "scene/k3dCamera.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dz::scene;

namespace {

const geBox3 kBox{{0.0, 0.0, 0.0}, {100.0, 50.0, 10.0}};

k3dCamera Camera(bool orthographic, double fieldOfView = 30.0)
{
    k3dCamera camera;
    camera.SetWindowSize(800, 600);
    camera.SetOrthographic(orthographic);
    camera.SetFieldOfView(fieldOfView);
    return camera;
}

bool Finite(const geMatrix4& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m[r][c]))
                return false;
    return true;
}

void ExpectIdentity(const geMatrix4& m, double tol)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(m[r][c], r == c ? 1.0 : 0.0, tol) << r << "," << c;
}

} // namespace

TEST(Camera, OrthographicFitByHand)
{
    k3dCamera camera = Camera(true);
    ASSERT_TRUE(camera.ZoomToBox(kBox, IdentityMatrix16()));
    // diag = sqrt(12600); a = 1.05 diag; the wider window stretches X.
    const double diag = std::sqrt(12600.0);
    EXPECT_NEAR(camera.ViewHeight(), 1.05 * diag, 1e-9);
    EXPECT_NEAR(camera.ViewWidth(), 1.05 * diag * 800.0 / 600.0, 1e-9);
    EXPECT_EQ(camera.Near(), 1.0);
    EXPECT_NEAR(camera.Far(), 2.1 * diag + 1.0, 1e-9);
    EXPECT_NEAR(camera.EyeDistance(), (2.1 * diag + 2.0) / 2.0, 1e-9);
    EXPECT_EQ(camera.Scale(), 1.0);
    EXPECT_EQ(camera.RotationCentre(), (gePoint3{50.0, 25.0, 5.0}));
    // The corner (0, 0) lands 50 / 157.1496 of the width left of the centre.
    int x = 0, y = 0;
    camera.ProjectToWindow({0.0, 0.0, 0.0}, x, y);
    EXPECT_EQ(x, 145);
    EXPECT_EQ(y, 426);
    camera.ProjectToWindow({50.0, 25.0, 5.0}, x, y);
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 299);
    EXPECT_EQ(camera.ViewDirection(), (geVector3{-0.0, -0.0, -1.0}));
}

TEST(Camera, PerspectiveFitByHandAndTheWidestFieldOfView)
{
    struct Case {
        double fieldOfView, nearPlane, scale, eyeDistance, far, viewWidth;
        int cornerX, cornerY;
    };
    // h = f/2, near = 1.5 / tan h, u = 2 near tan h / (1 - tan h),
    // scale = 1.2 min(u / 100, (u / aspect) / 50), eye = 10 scale / 2 +
    // near + u, far = eye + u, width = eye tan h 2 / scale; the corner
    // (0, 0, 10) through the pinhole.
    const Case cases[] = {
        {30.0, 5.598076211353316, 0.04917691453623979, 9.94203699538783, 14.040113206741147, 108.34192462690478, 21,
         488},
        {100.0, 1.5532954706858544, 1.0492193093536661, 94.23433446359303, 181.66927690973188, 173.46428564866022,
         156, 421},
    };
    for (const Case& c : cases) {
        k3dCamera camera = Camera(false, c.fieldOfView);
        ASSERT_TRUE(camera.ZoomToBox(kBox, IdentityMatrix16()));
        EXPECT_EQ(camera.FieldOfView(), std::min(c.fieldOfView, 88.0));
        EXPECT_NEAR(camera.Near(), c.nearPlane, 1e-9);
        EXPECT_NEAR(camera.Scale(), c.scale, 1e-12);
        EXPECT_NEAR(camera.EyeDistance(), c.eyeDistance, 1e-9);
        EXPECT_NEAR(camera.Far(), c.far, 1e-9);
        EXPECT_NEAR(camera.ViewWidth(), c.viewWidth, 1e-9);
        EXPECT_NEAR(camera.ViewHeight(), c.viewWidth * 600.0 / 800.0, 1e-9);
        int x = 0, y = 0;
        camera.ProjectToWindow({0.0, 0.0, 10.0}, x, y);
        EXPECT_EQ(x, c.cornerX) << c.fieldOfView;
        EXPECT_EQ(y, c.cornerY) << c.fieldOfView;
    }
}

// Every pixel's ray, walked from the grid point, projects back onto the
// pixel: the derived grid, steps and eye agree with the projection.
TEST(Camera, PixelRaysProjectBackOntoTheirPixels)
{
    for (bool orthographic : {true, false}) {
        for (const bcUnitQuaternion& view : {PlanViewRotation(), IsometricViewRotation()}) {
            k3dCamera camera = Camera(orthographic);
            ASSERT_TRUE(camera.ZoomToBox(kBox, view.ToMatrix()));
            ASSERT_TRUE(camera.UpdateModelView(view.ToMatrix()));
            for (const auto [px, py] : {std::pair{0, 0}, std::pair{400, 300}, std::pair{123, 456}}) {
                const gePoint3 p = camera.PixelToWorld(px, py);
                const geVector3 ray =
                    orthographic ? camera.ViewDirection() : (camera.EyePosition() - p).Normalize();
                for (double t : {-50.0, 0.0, 30.0}) {
                    const gePoint3 q = orthographic ? p + ray * t : camera.EyePosition() + ray * (t + 60.0);
                    const gePoint3 w = camera.ToWindowCoordinates(q);
                    // Window y grows upwards; the grid steps span W - 1
                    // pixels over W, so allow that one pixel.
                    EXPECT_NEAR(w.x, px, 1.0) << orthographic << " " << px << " t " << t;
                    EXPECT_NEAR(w.y, 600 - py, 1.5) << orthographic << " " << py << " t " << t;
                }
            }
        }
    }
}

TEST(Camera, StandardViewsLookAlongTheirAxes)
{
    struct Case {
        bcUnitQuaternion rotation;
        int axis;
    };
    for (const Case& c : {Case{PlanViewRotation(), 2}, Case{AlongXViewRotation(), 0}, Case{AlongYViewRotation(), 1}}) {
        k3dCamera camera = Camera(true);
        ASSERT_TRUE(camera.ZoomToBox(kBox, c.rotation.ToMatrix()));
        const geVector3 d = camera.ViewDirection();
        const double along[3] = {d.x, d.y, d.z};
        EXPECT_NEAR(std::fabs(along[c.axis]), 1.0, 1e-6) << c.axis;
    }
    k3dCamera iso = Camera(true);
    ASSERT_TRUE(iso.ZoomToBox(kBox, IsometricViewRotation().ToMatrix()));
    EXPECT_LT(iso.ViewDirection().z, -0.5);
}

// The fit once took the extents of the rotation of the previous build, so
// that a standard view chosen after another was fitted to the old one.
TEST(Camera, AStandardViewIsFittedAsItShowsTheBoxNotAsThePreviousViewDid)
{
    const geBox3 block{{0.0, 0.0, -10.0}, {250.0, 250.0, 0.0}};
    k3dCamera camera = Camera(false);
    ASSERT_TRUE(camera.ZoomToBox(block, PlanViewRotation().ToMatrix()));
    ASSERT_TRUE(camera.ZoomToBox(block, IsometricViewRotation().ToMatrix()));
    k3dCamera fresh = Camera(false);
    ASSERT_TRUE(fresh.ZoomToBox(block, IsometricViewRotation().ToMatrix()));
    EXPECT_EQ(camera.Scale(), fresh.Scale());
    for (const gePoint3& corner : block.GetCorners()) {
        int x = 0, y = 0;
        camera.ProjectToWindow(corner, x, y);
        EXPECT_TRUE(x >= 0 && x < 800 && y >= 0 && y < 600) << corner.x << "," << corner.y << "," << corner.z;
    }
}

TEST(Camera, TenThousandWheelStepsEachWayStayFinite)
{
    for (bool orthographic : {true, false}) {
        for (int direction : {1, -1}) {
            k3dCamera camera = Camera(orthographic);
            const bcMatrix16 rotation = IsometricViewRotation().ToMatrix();
            ASSERT_TRUE(camera.ZoomToBox(kBox, rotation));
            int refused = 0;
            for (int i = 0; i < 10000; ++i) {
                if (!camera.Zoom(direction, 0.2))
                    ++refused;
                camera.UpdateModelView(rotation);
            }
            EXPECT_GT(refused, 9000) << "the bound stops the zoom";
            EXPECT_TRUE(Finite(camera.ModelView()));
            EXPECT_TRUE(Finite(camera.EyeToWorldMatrix()));
            ExpectIdentity(camera.ModelView() * camera.EyeToWorldMatrix(), 1e-6);
            const double extent = std::max(camera.ViewWidth(), camera.ViewHeight());
            EXPECT_LE(extent, k3dCamera::kMaxZoomExtent * 1.05 * std::sqrt(12600.0) * 800.0 / 600.0);
            EXPECT_GE(extent, k3dCamera::kMinZoomExtent * 1.05 * std::sqrt(12600.0));
            const gePoint3 p = camera.PixelToWorld(10, 10);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        }
    }
}

TEST(Camera, FitsThatCannotBeInvertedKeepTheLastGoodCamera)
{
    k3dCamera camera = Camera(true);
    ASSERT_TRUE(camera.ZoomToBox(kBox, IdentityMatrix16()));
    const geMatrix4 before = camera.ModelView();
    const double width = camera.ViewWidth();
    // A single point fits into no extent at all.
    const geBox3 point{{5.0, 5.0, 5.0}, {5.0, 5.0, 5.0}};
    EXPECT_FALSE(camera.ZoomToBox(point, IdentityMatrix16()));
    EXPECT_FALSE(camera.ZoomToBox(geBox3{}, IdentityMatrix16()));
    EXPECT_EQ(camera.ModelView(), before);
    EXPECT_EQ(camera.ViewWidth(), width);
    // A box flat in the rotated view direction still fits.
    const geBox3 flat{{0.0, 0.0, 0.0}, {100.0, 50.0, 0.0}};
    k3dCamera perspective = Camera(false);
    EXPECT_TRUE(perspective.ZoomToBox(flat, IdentityMatrix16()));
    k3dCamera side = Camera(false);
    EXPECT_TRUE(side.ZoomToBox(flat, AlongXViewRotation().ToMatrix()));
    EXPECT_TRUE(side.ZoomToBox(flat, AlongXViewRotation().ToMatrix()));
}

TEST(Camera, WindowRectanglesOfBoxesAreClamped)
{
    k3dCamera camera = Camera(true);
    ASSERT_TRUE(camera.ZoomToBox(kBox, IdentityMatrix16()));
    k3dRect rect;
    ASSERT_TRUE(camera.BoxToWindowRect(kBox, rect));
    EXPECT_EQ(rect, (k3dRect{145, 172, 655, 426}));
    EXPECT_FALSE(camera.BoxToWindowRect(geBox3{{1000.0, 1000.0, 0.0}, {1001.0, 1001.0, 1.0}}, rect));
    ASSERT_TRUE(camera.BoxToWindowRect(geBox3{{-1000.0, 10.0, 0.0}, {10.0, 20.0, 1.0}}, rect));
    EXPECT_EQ(rect.left, 0);
    k3dRect wild{900, 700, 850, -5};
    camera.ClampRectToView(wild);
    EXPECT_EQ(wild, (k3dRect{799, 0, 799, 0}));
}

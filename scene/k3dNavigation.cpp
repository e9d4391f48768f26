/*
 * Turns resizes, mouse events and view commands into a trackball rotation and a camera pan, zoom
 * and rotation centre. The button handlers record the last point and the capture; MouseMove picks
 * its mode from the buttons passed with the move and measures from that point. The trackball's
 * matrix then goes to the camera, which rebuilds its model view. A usable resize has to come
 * first, as it supplies the window size, the plan rotation and the first fit.
 */
#include "scene/k3dNavigation.h"

#include <cmath>
#include <cstdlib>

namespace {

// Half the extent of the box fitted when there is no drawing.
constexpr double kEmptyDrawingHalf = 50.0;
// A pan moves the rotation centre to the point under the window's centre
// when it lies in the drawing's box grown by this share of its extent.
constexpr double kCentreBoxGrowth = 0.01;
// A right drag shorter than a tenth of the window zooms only past this many
// pixels.
constexpr int kZoomDeadPixels = 5;
// The strip's place from the window's right and top edges.
constexpr int kStripRight = 5;
constexpr int kStripTop = 7;

geBox3 DrawingOrDefault(const geBox3& drawing)
{
    if (!drawing.IsEmpty())
        return drawing;
    return geBox3{{-kEmptyDrawingHalf, -kEmptyDrawingHalf, -kEmptyDrawingHalf},
                  {kEmptyDrawingHalf, kEmptyDrawingHalf, kEmptyDrawingHalf}};
}

} // namespace

k3dNavigation::k3dNavigation() : trackball_(kTrackballRadius, bcUnitQuaternion())
{
}

bool k3dNavigation::Resize(int width, int height, int mainWidth, int mainHeight, const geBox3& drawing)
{
    camera_.SetWindowSize(width, height);
    trackball_.SetWindowSize(static_cast<float>(width), static_cast<float>(height));
    // A refused size has already reached the camera and the trackball, but no fit is made, and a
    // first resize that is refused leaves the view uninitialised.
    if (width <= 0 || height <= 0 || width >= mainWidth || height >= mainHeight)
        return false;
    if (!initialised_) {
        trackball_.SetRotation(dz::scene::PlanViewRotation());
        camera_.SetPan(0.0, 0.0);
        initialised_ = true;
    }
    ZoomToDrawing(drawing);
    return true;
}

bool k3dNavigation::ZoomToDrawing(const geBox3& drawing)
{
    camera_.SetPan(0.0, 0.0);
    return camera_.ZoomToBox(DrawingOrDefault(drawing), trackball_.GetRotationMatrix());
}

bool k3dNavigation::ShowStandardView(const bcQuaternion& rotation, const geBox3& drawing)
{
    // The rotation is set before the fit, because ZoomToDrawing fits the box as the trackball's
    // current rotation shows it.
    trackball_.SetRotation(rotation);
    return ZoomToDrawing(drawing);
}

bool k3dNavigation::LeftButtonDown(int x, int y, const Buttons& buttons)
{
    trackball_.SetConstraint(buttons.ctrl    ? CBallController::kCameraAxes
                             : buttons.shift ? CBallController::kBodyAxes
                                             : CBallController::kNoConstraint);
    trackball_.BeginDrag(static_cast<float>(x), static_cast<float>(y));
    captured_ = true;
    leftDrag_ = true;
    lastX_ = x;
    lastY_ = y;
    UpdateModelView();
    return true;
}

bool k3dNavigation::LeftButtonUp(int, int)
{
    trackball_.EndDrag();
    leftDrag_ = false;
    // The capture is shared by both buttons, so the last one released gives it up; RightButtonUp
    // does the same with leftDrag_.
    if (!rightDown_)
        captured_ = false;
    UpdateModelView();
    return true;
}

void k3dNavigation::RightButtonDown(int x, int y)
{
    lastX_ = x;
    lastY_ = y;
    rightDown_ = true;
    captured_ = true;
}

bool k3dNavigation::RightButtonUp(int x, int y)
{
    lastX_ = x;
    lastY_ = y;
    rightDown_ = false;
    if (leftDrag_)
        return false;
    captured_ = false;
    return true;
}

k3dNavigation::Mode k3dNavigation::ModeOf(const Buttons& b)
{
    // Pan is tested first, since left or right alone would otherwise claim these combinations as
    // Rotate or Zoom.
    if ((b.left && b.right) || (b.left && b.ctrl) || (b.right && b.ctrl) || b.middle)
        return Mode::Pan;
    if (b.right)
        return Mode::Zoom;
    if (b.left)
        return Mode::Rotate;
    return Mode::ReadOut;
}

k3dNavigation::MoveResult k3dNavigation::MouseMove(int x, int y, const Buttons& buttons, const geBox3& drawing)
{
    MoveResult result;
    result.mode = ModeOf(buttons);
    // At least 1, because the pan and the zoom divide by these.
    const int width = std::max(camera_.Width(), 1);
    const int height = std::max(camera_.Height(), 1);
    switch (result.mode) {
    case Mode::Rotate:
        trackball_.MouseMove(static_cast<float>(x), static_cast<float>(y));
        lastX_ = x;
        lastY_ = y;
        break;
    case Mode::Pan:
        // The pan is a share of the window: 40 pixels to the left in a width of 400 add -0.1. Y is
        // subtracted because window y grows downwards.
        camera_.SetPan(camera_.PanX() + static_cast<double>(x - lastX_) / width,
                       camera_.PanY() - static_cast<double>(y - lastY_) / height);
        lastX_ = x;
        lastY_ = y;
        // Restarts the trackball's drag here, so that going back to Rotate does not turn by the
        // distance panned.
        trackball_.BeginDrag(static_cast<float>(x), static_cast<float>(y));
        break;
    case Mode::Zoom: {
        const int dy = y - lastY_;
        const int k = static_cast<int>(std::trunc(std::abs(dy) / static_cast<double>(height) * 10.0));
        // The tenth of the height decides only in windows up to 50 pixels high: at height 40 a
        // move of 4 gives k = 1 and zooms. In higher ones 6 pixels are enough. However long the
        // move, it makes one step.
        if ((k < 1 && std::abs(dy) > kZoomDeadPixels) || k >= 1) {
            camera_.Zoom(dy > 0 ? -1 : 1, kDragZoomStep);
            // The last point moves only with a zoom, so shorter moves add up until they pass the
            // limit.
            lastX_ = x;
            lastY_ = y;
        }
        break;
    }
    case Mode::ReadOut:
        break;
    }
    if (!captured_ || result.mode == Mode::ReadOut) {
        result.readOut = true;
        return result;
    }
    UpdateModelView();
    result.redraw = true;
    if (result.mode == Mode::Pan && !drawing.IsEmpty()) {
        const gePoint3 centre = camera_.UnprojectToPlane(width / 2.0, height / 2.0, 0.0);
        const double grow = kCentreBoxGrowth * drawing.MaxLength();
        geBox3 grown = drawing;
        // With a MaxLength of 100 the box grows by 1 on each side, so a centre on Z 0 is still
        // accepted when the drawing's top lies in that plane.
        grown.Merge(drawing.minX - grow, drawing.minY - grow, drawing.minZ - grow);
        grown.Merge(drawing.maxX + grow, drawing.maxY + grow, drawing.maxZ + grow);
        if (std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(centre.z)
            && grown.IsInsideOrOn(centre, 0.0)) {
            camera_.SetRotationCentre(centre);
            // The new centre now carries the shift; a pan left in place would apply it twice.
            camera_.SetPan(0.0, 0.0);
            UpdateModelView();
        }
    }
    return result;
}

bool k3dNavigation::Wheel(int delta, bool ctrl)
{
    camera_.Zoom(delta < 0 ? -1 : 1, ctrl ? kWheelStepCtrl : kWheelStep);
    UpdateModelView();
    return true;
}

int dz::scene::StripButtonAt(int x, int y, int windowWidth, int stripWidth, int stripHeight, int buttons)
{
    const int left = windowWidth - kStripRight - stripWidth;
    if (buttons <= 0 || x < left || x >= left + stripWidth || y < kStripTop || y >= kStripTop + stripHeight)
        return -1;
    // Pixels left over by the division go to the last button: 77 pixels for three buttons give 25
    // each, and offset 76 gives 3, cut to 2.
    const int each = stripWidth / buttons;
    return each > 0 ? std::min((x - left) / each, buttons - 1) : -1;
}

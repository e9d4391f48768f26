#pragma once
// How the 3D view's camera follows the mouse and the view commands: the
// trackball and the camera, the mouse buttons and the last point, the
// standard views, fitting the drawing and the first usable resize. The
// widget hands its events here and repaints when asked; everything here
// is tested without a window.
//
// CONTRACT
// - Window points have their origin at the top left.
// - Every handler answers whether the picture changed (the view then
//   makes its image stale and repaints).

#include "geometry/geBox3.h"
#include "scene/CBallController.h"
#include "scene/k3dCamera.h"
#include "platform/Export.h"

class DZ_EXPORT k3dNavigation {
public:
    // The trackball's radius in window units.
    static constexpr float kTrackballRadius = 0.8f;
    // Wheel steps without and with Ctrl, and the step of a right drag.
    static constexpr double kWheelStep = 0.2;
    static constexpr double kWheelStepCtrl = 0.4;
    static constexpr double kDragZoomStep = 0.1;

    struct Buttons {
        bool left = false;
        bool right = false;
        bool middle = false;
        bool ctrl = false;
        bool shift = false;
    };
    enum class Mode { ReadOut, Rotate, Pan, Zoom };

    k3dNavigation();

    // The window's new size; the main window's bounds it. True when the
    // viewport was set (the first such resize applies the plan view, every
    // one fits the drawing).
    bool Resize(int width, int height, int mainWidth, int mainHeight, const geBox3& drawing);
    bool IsInitialised() const { return initialised_; }

    // Fits the drawing's box, or 100 units around the origin when it is
    // empty; the pan goes back to 0.
    bool ZoomToDrawing(const geBox3& drawing);
    bool ShowStandardView(const bcQuaternion& rotation, const geBox3& drawing);
    void SetOrthographic(bool orthographic) { camera_.SetOrthographic(orthographic); }
    void SetFieldOfView(double degrees) { camera_.SetFieldOfView(degrees); }

    // Mouse. The move answers what it did; `drawing` is the box that a pan
    // may move the rotation centre into.
    bool LeftButtonDown(int x, int y, const Buttons& buttons);
    bool LeftButtonUp(int x, int y);
    void RightButtonDown(int x, int y);
    bool RightButtonUp(int x, int y);
    struct MoveResult {
        Mode mode = Mode::ReadOut;
        bool redraw = false;
        // The view shows the cursor's 3D point (no capture, or no button).
        bool readOut = false;
    };
    MoveResult MouseMove(int x, int y, const Buttons& buttons, const geBox3& drawing);
    bool Wheel(int delta, bool ctrl);
    static Mode ModeOf(const Buttons& buttons);

    bool IsDragging() const { return leftDrag_ || rightDown_; }
    bool HasCapture() const { return captured_; }
    const k3dCamera& Camera() const { return camera_; }
    k3dCamera& Camera() { return camera_; }
    const CBallController& Trackball() const { return trackball_; }

private:
    bool UpdateModelView() { return camera_.UpdateModelView(trackball_.GetRotationMatrix()); }

    CBallController trackball_;
    k3dCamera camera_;
    bool initialised_ = false;
    bool leftDrag_ = false;
    bool rightDown_ = false;
    bool captured_ = false;
    int lastX_ = 0;
    int lastY_ = 0;
};

namespace dz::scene {

// The button of the strip under a window point: -1 outside. The strip of n
// buttons is anchored 5 pixels from the right edge and 7 from the top.
DZ_EXPORT int StripButtonAt(int x, int y, int windowWidth, int stripWidth, int stripHeight, int buttons);

} // namespace dz::scene

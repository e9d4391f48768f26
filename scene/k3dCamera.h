#pragma once
// The camera of the 3D view: a perspective projection (orthographic when
// asked) fitted to a box, the model-view built from the pan, the extents,
// the trackball's rotation and the rotation centre, and the data derived
// from both that shaded drawables use to cast one ray per window pixel.
// The matrices are geMatrix4 values (row r, column c) that the view loads
// into the graphics library, so everything here is tested without one.
//
// CONTRACT
// - Window pixels have their origin at the top left; "window coordinates"
//   of WorldToWindow have y growing upwards from the bottom row.
// - The trackball's 16 floats are read column after column, as the
//   fixed-function multiply reads them, unchanged.
// - Every change that fails to give an invertible model-view (or anything
//   not finite) leaves the camera as it was before the change.
// - Zoom keeps the view's extent between kMinZoomExtent and kMaxZoomExtent
//   times the extent of the last fitted box: beyond that the step is
//   refused (false) and nothing changes.
//
// IMPLEMENTATION DETAILS
// The unprojection of a pixel is taken at the window depths of the near
// and far clipping distances; for the perspective camera the first point
// lies behind the eye, on the pixel's line of sight, so rays run from
// there through the eye into the scene.

#include "geometry/geBox3.h"
#include "geometry/geMatrix4.h"
#include "geometry/gePoint3.h"
#include "scene/bcQuaternion.h"
#include "scene/k3dRect.h"
#include "platform/Export.h"

#include <array>

class DZ_EXPORT k3dCamera {
public:
    // The widest perspective field of view, in degrees.
    static constexpr double kMaxFieldOfView = 88.0;
    // Bounds of the zoom relative to the fitted box's extent.
    static constexpr double kMinZoomExtent = 1e-4;
    static constexpr double kMaxZoomExtent = 1e3;

    k3dCamera();

    // The window size in pixels; no matrices change.
    void SetWindowSize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }
    bool IsOrthographic() const { return orthographic_; }
    // The program-wide field of view; values above 88 act as 88.
    void SetFieldOfView(double degrees) { fieldOfView_ = degrees; }

    // Fits the camera to the box with the trackball's rotation; false for an
    // empty box (nothing changes) or a fit that cannot be inverted.
    bool ZoomToBox(const geBox3& box, const bcMatrix16& rotation);
    // Rebuilds the model-view after a rotation, pan or zoom.
    bool UpdateModelView(const bcMatrix16& rotation);
    // Scales the view about its centre: direction < 0 zooms out (factor
    // 1 + step), otherwise in. Perspective: the caller rebuilds the
    // model-view. False when the bound refuses the step.
    bool Zoom(int direction, double step);
    void SetPan(double x, double y)
    {
        panX_ = x;
        panY_ = y;
    }
    double PanX() const { return panX_; }
    double PanY() const { return panY_; }
    void SetRotationCentre(const gePoint3& centre) { centre_ = centre; }

    // Rays and projection.
    gePoint3 PixelToWorld(int x, int y) const;
    gePoint3 EyePosition() const;
    gePoint3 EyeToWorld(const gePoint3& eyePoint) const;
    gePoint3 UnprojectToPlane(double x, double y, double z0) const;
    // World to window coordinates (y up from the bottom, depth normalised).
    gePoint3 ToWindowCoordinates(const gePoint3& p) const;
    // World to window pixel (origin top left).
    void ProjectToWindow(const gePoint3& p, int& x, int& y) const;
    // The window rectangle of the box's projected corners, clamped; false
    // when it lies wholly outside the window.
    bool BoxToWindowRect(const geBox3& box, k3dRect& rect) const;
    void ClampRectToView(k3dRect& rect) const;

    // State.
    const geMatrix4& Projection() const { return projection_; }
    const geMatrix4& ModelView() const { return modelView_; }
    const geMatrix4& WorldToWindow() const { return worldToWindow_; }
    const geMatrix4& EyeToWorldMatrix() const { return eyeToWorld_; }
    const geMatrix4& StoredRotation() const { return rotation_; }
    bool IsRotationValid() const { return rotationValid_; }
    const gePoint3& RotationCentre() const { return centre_; }
    const geVector3& ViewDirection() const { return viewDirection_; }
    const geVector3& StepRight() const { return stepRight_; }
    const geVector3& StepUp() const { return stepUp_; }
    const gePoint3& GridOrigin() const { return gridOrigin_; }
    double ViewWidth() const { return viewWidth_; }
    double ViewHeight() const { return viewHeight_; }
    double Near() const { return near_; }
    double Far() const { return far_; }
    double FieldOfView() const;
    double Scale() const { return scale_; }
    double EyeDistance() const { return eyeDistance_; }

    // The trackball's floats as a matrix (column after column).
    static geMatrix4 RotationFromTrackball(const bcMatrix16& rotation);

private:
    bool FitPerspective(const geBox3& box, const bcMatrix16& rotation);
    void StoreRotation(const bcMatrix16& rotation);
    // Recomputes the derived data; false when the model-view or the whole
    // transform cannot be inverted or a result is not finite.
    bool Refresh();
    gePoint3 Unproject(double winX, double winY, double winZ) const;

    int width_ = 0;
    int height_ = 0;
    bool orthographic_ = false;
    double fieldOfView_ = 30.0;

    gePoint3 centre_;
    bool rotationValid_ = false;
    geMatrix4 worldToWindow_;
    geMatrix4 eyeToWorld_;
    geMatrix4 rotation_;
    geMatrix4 projection_;
    geMatrix4 modelView_;
    geMatrix4 windowToWorld_;
    geVector3 viewDirection_;
    geVector3 stepRight_;
    geVector3 stepUp_;
    gePoint3 gridOrigin_;
    double panX_ = 0.0;
    double panY_ = 0.0;
    double viewWidth_ = 1.0;
    double viewHeight_ = 1.0;
    double near_ = 1.0;
    double far_ = 100.0;
    double scale_ = 1.0;
    double eyeDistance_ = 49.5;
    // The extent of the last fitted box (1.05 times its diagonal).
    double fittedExtent_ = 0.0;
};

namespace dz::scene {

// The rotations of the standard views.
DZ_EXPORT bcUnitQuaternion PlanViewRotation();
DZ_EXPORT bcUnitQuaternion IsometricViewRotation();
DZ_EXPORT bcUnitQuaternion AlongXViewRotation();
DZ_EXPORT bcUnitQuaternion AlongYViewRotation();

} // namespace dz::scene

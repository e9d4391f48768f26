#pragma once
// The trackball of the 3D view: mouse drags become a rotation. A window
// point maps onto a virtual ball (window units -1 to 1) that continues as a
// hyperbolic sheet outside it; each mouse move adds the rotation between
// the previous and the current mapped point, so a drag accumulates its
// detours. A drag may be held to one axis of the camera's or of the body's
// axes. Single precision throughout.
//
// CONTRACT
// - GetRotationMatrix gives the current rotation's 16 floats as
//   bcUnitQuaternion::ToMatrix writes them (column after column for the
//   fixed-function multiply).
// - The body axes follow the rotation only at drag ends, so a constrained
//   drag turns about an axis fixed at its start.

#include "scene/bcQuaternion.h"
#include "platform/Export.h"

#include <array>

class DZ_EXPORT CBallController {
public:
    enum Constraint { kNoConstraint = 0, kCameraAxes = 1, kBodyAxes = 2 };

    // Radius clamped to 0.1..1 (the view gives 0.8).
    CBallController(float radius, const bcQuaternion& initialRotation);
    virtual ~CBallController() = default;

    // The reset without touching the radius, then the rotation. Used by the
    // standard views.
    void SetRotation(const bcQuaternion& rotation);
    void BeginDrag(float x, float y);
    void EndDrag();
    void MouseMove(float x, float y);
    bcMatrix16 GetRotationMatrix() const { return rotation_.ToMatrix(); }

    void SetWindowSize(float width, float height)
    {
        width_ = width;
        height_ = height;
    }
    void SetConstraint(int constraint) { constraint_ = constraint; }

    const bcUnitQuaternion& Rotation() const { return rotation_; }
    float Radius() const { return radius_; }
    bool IsDragging() const { return dragging_; }
    int AxisIndex() const { return axisIndex_; }
    const bcMatrix16& DragEndMatrix() const { return matrix_; }
    const std::array<bcVector3, 3>& BodyAxes() const { return bodyAxes_; }

    // Window point to ball coordinates (z 0).
    bcVector3 ToBall(float x, float y) const;
    // The point lifted onto the ball or its hyperbolic sheet.
    bcVector3 MapToSphere(const bcVector3& point) const;
    // The vector's part perpendicular to the axis, on the viewer's side, at
    // unit length; a vector along the axis gives a fixed perpendicular.
    static bcVector3 ConstrainToAxis(const bcVector3& v, const bcVector3& axis);
    // The rotation that takes `from` to `to` on the ball.
    bcUnitQuaternion RotationBetween(const bcVector3& from, const bcVector3& to) const;

private:
    void Reset();
    const std::array<bcVector3, 3>& ConstraintAxes() const;

    bcMatrix16 matrix_;
    bcUnitQuaternion rotation_;
    float radius_ = 0.6f;
    float width_ = 1.0f;
    float height_ = 1.0f;
    float lastX_ = 0.0f;
    float lastY_ = 0.0f;
    bool dragging_ = false;
    int constraint_ = kNoConstraint;
    int axisIndex_ = 0;
    std::array<bcVector3, 3> cameraAxes_;
    std::array<bcVector3, 3> bodyAxes_;
};

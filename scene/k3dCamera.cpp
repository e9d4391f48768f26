/*
 * Keeps the 3D view's projection and model-view matrices and converts between world points and
 * window pixels. ZoomToBox sets centre, extents and projection from a box; UpdateModelView then
 * turns the same view, and Zoom changes its extent. All three end in Refresh, which derives the
 * inverses, the view direction and the pixel grid that the conversions read. Each of them works on
 * the live members and puts a saved copy back when Refresh refuses, so a failed call leaves the
 * previous view in force.
 */
#include "scene/k3dCamera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace dz::geometry;

namespace {

// The fitted extent is the box's diagonal with this margin.
constexpr double kFitMargin = 1.05;
// Extents of 0 or less in the rotated box are replaced by this, so a flat
// box still fits.
constexpr double kFlatExtent = 0.01;
// The perspective fit leaves this much room around the box.
constexpr double kPerspectiveFill = 1.2;
// The near plane of the perspective fit sits where the half-angle ray is
// this far from the axis.
constexpr double kPerspectiveNearHeight = 1.5;
// A view direction this close to a world axis in X or Y makes the
// orthographic grid lie across the line of sight.
constexpr double kNearlyHorizontal = 0.999;

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Maps the eye's z of -n to depth -1 and -f to depth 1, with the eye looking along its negative z
// axis.
geMatrix4 Frustum(double l, double r, double b, double t, double n, double f)
{
    return {{2.0 * n / (r - l), 0.0, (r + l) / (r - l), 0.0},
            {0.0, 2.0 * n / (t - b), (t + b) / (t - b), 0.0},
            {0.0, 0.0, -(f + n) / (f - n), -2.0 * f * n / (f - n)},
            {0.0, 0.0, -1.0, 0.0}};
}

// The last row keeps w at 1, so depth is linear along a line of sight; UnprojectToPlane depends on
// that.
geMatrix4 Ortho(double l, double r, double b, double t, double n, double f)
{
    return {{2.0 / (r - l), 0.0, 0.0, -(r + l) / (r - l)},
            {0.0, 2.0 / (t - b), 0.0, -(t + b) / (t - b)},
            {0.0, 0.0, -2.0 / (f - n), -(f + n) / (f - n)},
            {0.0, 0.0, 0.0, 1.0}};
}

bool Finite(const gePoint3& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool Finite(const geVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const geMatrix4& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(m[r][c]))
                return false;
    return true;
}

bcUnitQuaternion Turn(double degrees, const bcVector3& axis)
{
    return bcUnitQuaternion(bcQuaternion::FromAngleAxis(static_cast<float>(Radians(degrees)), axis));
}

constexpr bcVector3 kX{1.0f, 0.0f, 0.0f};
constexpr bcVector3 kY{0.0f, 1.0f, 0.0f};
constexpr bcVector3 kZ{0.0f, 0.0f, 1.0f};

} // namespace

k3dCamera::k3dCamera()
    : worldToWindow_(IdentityMatrix4()), eyeToWorld_(IdentityMatrix4()), rotation_(IdentityMatrix4()),
      projection_(IdentityMatrix4()), modelView_(IdentityMatrix4()), windowToWorld_(IdentityMatrix4())
{
}

void k3dCamera::SetWindowSize(int width, int height)
{
    width_ = width;
    height_ = height;
}

double k3dCamera::FieldOfView() const
{
    return std::min(fieldOfView_, kMaxFieldOfView);
}

geMatrix4 k3dCamera::RotationFromTrackball(const bcMatrix16& rotation)
{
    geMatrix4 m;
    // The floats come column after column while geMatrix4 is indexed row first, hence 4 * c + r.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = rotation[static_cast<std::size_t>(4 * c + r)];
    return m;
}

void k3dCamera::StoreRotation(const bcMatrix16& rotation)
{
    rotation_ = RotationFromTrackball(rotation);
    rotationValid_ = true;
}

bool k3dCamera::ZoomToBox(const geBox3& box, const bcMatrix16& rotation)
{
    if (box.IsEmpty())
        return false;
    // The steps below overwrite members before it is known whether the matrices can be inverted.
    const k3dCamera saved = *this;
    const double diag = (box.GetMax() - box.GetMin()).Length();
    const double a = kFitMargin * diag;
    viewWidth_ = a;
    viewHeight_ = a;
    const double w = width_;
    const double h = height_;
    // The shorter window side gets the extent a and the longer one more. A diagonal of 100 gives a
    // = 105, so a window of 800 by 400 shows 210 by 105. Without a window size the view stays
    // square.
    if (width_ > 0 && height_ > 0) {
        if (w < h)
            viewHeight_ = a * h / w;
        else
            viewWidth_ = a * w / h;
    }
    fittedExtent_ = a;
    bool ok = false;
    if (!orthographic_) {
        ok = FitPerspective(box, rotation);
    } else {
        scale_ = 1.0;
        centre_ = box.Centre();
        near_ = 1.0;
        // Puts the box's centre halfway between the planes. For a diagonal of 100 they lie at 1
        // and 211 and the centre at 106, so the box, at most 50 to either side, is not cut in any
        // rotation. A box of a single point has no extent, gives no finite projection, and the fit
        // fails.
        far_ = 2.1 * diag + 1.0;
        projection_ = Ortho(-viewWidth_ / 2.0, viewWidth_ / 2.0, -viewHeight_ / 2.0, viewHeight_ / 2.0, near_, far_);
        eyeDistance_ = (near_ + far_) / 2.0;
        StoreRotation(rotation);
        // Read from the right: the centre moves to the origin, the model turns about it, then it
        // is pushed away from the eye. The pan is a fraction of the view's size.
        modelView_ = TranslationMatrix4({panX_ * viewWidth_, panY_ * viewHeight_, -eyeDistance_}) * rotation_
                     * TranslationMatrix4(-(centre_ - gePoint3{0.0, 0.0, 0.0}));
        ok = Refresh();
    }
    if (!ok)
        *this = saved;
    return ok;
}

bool k3dCamera::FitPerspective(const geBox3& box, const bcMatrix16& rotation)
{
    centre_ = box.Centre();
    const double h = Radians(FieldOfView()) / 2.0;
    const double tanH = std::tan(h);
    // The extents as the new rotation shows the box: with the rotation of
    // the previous build a standard view would be fitted to the view it
    // replaces.
    const geMatrix4 turn = RotationFromTrackball(rotation);
    // Only the lengths of the turned box count, so it does not matter that the corners are not
    // centred first.
    geBox3 rotated;
    for (const gePoint3& corner : box.GetCorners())
        rotated.Merge(turn * corner);
    const double rx = rotated.XLength() > 0.0 ? rotated.XLength() : kFlatExtent;
    const double ry = rotated.YLength() > 0.0 ? rotated.YLength() : kFlatExtent;
    const double rz = rotated.ZLength();
    near_ = kPerspectiveNearHeight / tanH;
    const double aspect = height_ > 0 ? static_cast<double>(width_) / height_ : 1.0;
    // The field of view must stay under 90 degrees, where 1 - tanH reaches 0. With tanH 0.5, near_
    // is 3 and u is 6.
    const double u = 2.0 * near_ * tanH / (1.0 - tanH);
    // The tighter of width and height decides. For a cube of side 10 seen face on in a square
    // window with u 6, the scale is 1.2 * 0.6 = 0.72.
    scale_ = kPerspectiveFill * std::min(u / rx, (u / aspect) / ry);
    // Half the scaled depth keeps the box's front face near_ + u from the eye. The same cube gives
    // 3.6 + 3 + 6 = 12.6.
    eyeDistance_ = rz * scale_ / 2.0 + near_ + u;
    far_ = eyeDistance_ + u;
    const double b = near_ * tanH;
    projection_ = Frustum(-b, b, -b / aspect, b / aspect, near_, 3.0 * far_);
    // The visible width at the centre's distance, divided by the scale to get world units: 12.6 *
    // 0.5 * 2 / 0.72 = 17.5 for the cube.
    viewWidth_ = eyeDistance_ * tanH * 2.0 / scale_;
    viewHeight_ = viewWidth_ / aspect;
    StoreRotation(rotation);
    modelView_ = TranslationMatrix4({panX_ * viewWidth_, panY_ * viewHeight_, -eyeDistance_})
                 * ScalingMatrix4({scale_, scale_, scale_}) * rotation_
                 * TranslationMatrix4(-(centre_ - gePoint3{0.0, 0.0, 0.0}));
    return Refresh();
}

bool k3dCamera::UpdateModelView(const bcMatrix16& rotation)
{
    // DBL_MAX counts as a centre not yet set, so there is nothing to turn about.
    if (centre_.x == DBL_MAX)
        return false;
    const k3dCamera saved = *this;
    StoreRotation(rotation);
    // The scale turns the pan from world lengths into the scaled units of the eye. The scaling is
    // uniform, so it may stand on either side of the rotation.
    modelView_ = TranslationMatrix4({viewWidth_ * panX_ * scale_, viewHeight_ * panY_ * scale_, -eyeDistance_})
                 * rotation_ * ScalingMatrix4({scale_, scale_, scale_})
                 * TranslationMatrix4(-(centre_ - gePoint3{0.0, 0.0, 0.0}));
    if (Refresh())
        return true;
    *this = saved;
    return false;
}

bool k3dCamera::Zoom(int direction, double step)
{
    // A negative direction widens the view, any other narrows it: step 0.25 gives 1.25 or 0.75.
    // One step out and one in do not cancel, as 1.25 * 0.75 is 0.9375.
    const double factor = direction < 0 ? 1.0 + step : 1.0 - step;
    // A narrowing step of 1 or more would collapse or mirror the view; the negated test also stops
    // NaN.
    if (!(factor > 0.0) || !std::isfinite(factor))
        return false;
    const double extent = std::max(viewWidth_, viewHeight_) * factor;
    // The limits are relative to the last fitted box, so they suit small and large models alike.
    // Before a fit there is no measure and no limit.
    if (fittedExtent_ > 0.0
        && (extent < kMinZoomExtent * fittedExtent_ || extent > kMaxZoomExtent * fittedExtent_))
        return false;
    const k3dCamera saved = *this;
    viewWidth_ *= factor;
    viewHeight_ *= factor;
    if (orthographic_) {
        projection_ = Ortho(-viewWidth_ / 2.0, viewWidth_ / 2.0, -viewHeight_ / 2.0, viewHeight_ / 2.0, near_, far_);
    } else {
        // The projection stays; modelView_ takes up the new scale at the next UpdateModelView. The
        // pan is divided too because the shift is width * pan * scale: it then changes by 1 /
        // factor, just as the model does, and the point in mid-window stays there.
        scale_ /= factor;
        panX_ /= factor;
        panY_ /= factor;
    }
    if (Refresh())
        return true;
    *this = saved;
    return false;
}

bool k3dCamera::Refresh()
{
    // The inverses are made and checked before any member is written. The grid check at the end
    // comes after the writes, which is why callers must restore their copy on false.
    const std::optional<geMatrix4> eyeToWorld = modelView_.Inverse();
    const geMatrix4 transform = projection_ * modelView_;
    const std::optional<geMatrix4> windowToWorld = transform.Inverse();
    if (!eyeToWorld || !windowToWorld || !Finite(*eyeToWorld) || !Finite(*windowToWorld) || !Finite(transform))
        return false;
    // Moves -1..1 to 0..2 and scales by half the window, so x runs from 0 to the width and y from
    // 0 at the bottom to the height. Depth keeps its -1..1.
    const geMatrix4 toWindow = ScalingMatrix4({width_ / 2.0, height_ / 2.0, 1.0})
                               * TranslationMatrix4({1.0, 1.0, 0.0}) * transform;
    worldToWindow_ = toWindow;
    eyeToWorld_ = *eyeToWorld;
    windowToWorld_ = *windowToWorld;
    // The third row of the rotation is the world direction that the eye's
    // z axis comes from: the line of sight runs against it.
    viewDirection_ = -geVector3{rotation_[2][0], rotation_[2][1], rotation_[2][2]}.Normalize();
    // Without a window there are no pixels, so the matrices are accepted and the grid keeps its
    // former values.
    if (width_ <= 0 || height_ <= 0)
        return true;
    // UnprojectToPlane reads windowToWorld_ and viewDirection_, so both must be set by now.
    const gePoint3 topLeft = UnprojectToPlane(0, 0, 0.0);
    const gePoint3 bottomRight = UnprojectToPlane(width_ - 1, height_ - 1, 0.0);
    const gePoint3 bottomLeft = UnprojectToPlane(0, height_ - 1, 0.0);
    gridOrigin_ = bottomLeft;
    stepRight_ = (bottomRight - bottomLeft) / static_cast<double>(width_);
    stepUp_ = (topLeft - bottomLeft) / static_cast<double>(height_);
    return Finite(gridOrigin_) && Finite(stepRight_) && Finite(stepUp_) && Finite(viewDirection_);
}

gePoint3 k3dCamera::Unproject(double winX, double winY, double winZ) const
{
    const double w = width_ > 0 ? width_ : 1.0;
    const double h = height_ > 0 ? height_ : 1.0;
    // windowToWorld_ starts from -1..1 coordinates, so the window position is converted first.
    // Window y counts from the bottom here.
    const geVector4 ndc{2.0 * winX / w - 1.0, 2.0 * winY / h - 1.0, 2.0 * winZ - 1.0, 1.0};
    const geVector4 p = windowToWorld_ * ndc;
    return {p.x / p.w, p.y / p.w, p.z / p.w};
}

gePoint3 k3dCamera::UnprojectToPlane(double x, double y, double z0) const
{
    const double winY = height_ - y;
    const gePoint3 a = Unproject(x, winY, near_);
    // Only the parallel view is carried on to the plane z0.
    if (!orthographic_)
        return a;
    // Looking almost along world x or y, the line of sight hardly changes in z and would meet the
    // plane far away or not at all.
    if (std::fabs(viewDirection_.x) > kNearlyHorizontal || std::fabs(viewDirection_.y) > kNearlyHorizontal)
        return a;
    // In a parallel view any two different depths give points on the pixel's line of sight, so the
    // exact values do not matter; t then finds where that line has height z0.
    const gePoint3 b = Unproject(x, winY, far_);
    const double dz = b.z - a.z;
    if (dz == 0.0)
        return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0};
    const double t = (z0 - a.z) / dz;
    return a + (b - a) * t;
}

gePoint3 k3dCamera::PixelToWorld(int x, int y) const
{
    // The grid starts at the bottom left pixel while y counts from the top: in a window 300 high,
    // y 299 adds no upward step.
    return gridOrigin_ + stepRight_ * static_cast<double>(x) + stepUp_ * static_cast<double>(height_ - y - 1);
}

gePoint3 k3dCamera::EyePosition() const
{
    return eyeToWorld_ * gePoint3{0.0, 0.0, 0.0};
}

gePoint3 k3dCamera::EyeToWorld(const gePoint3& eyePoint) const
{
    return eyeToWorld_ * eyePoint;
}

gePoint3 k3dCamera::ToWindowCoordinates(const gePoint3& p) const
{
    return ProjectPoint(worldToWindow_, p);
}

void k3dCamera::ProjectToWindow(const gePoint3& p, int& x, int& y) const
{
    // Far beyond any window; keeps the conversion to int defined.
    constexpr double kFar = 1 << 24;
    const gePoint3 w = ToWindowCoordinates(p);
    // A coordinate that is not finite goes to the far limit, which lies outside the window, so it
    // cannot pass for a visible pixel.
    const double wx = std::isfinite(w.x) ? std::clamp(w.x, -kFar, kFar) : kFar;
    const double wy = std::isfinite(w.y) ? std::clamp(w.y, -kFar, kFar) : kFar;
    x = static_cast<int>(std::trunc(wx + 0.5));
    // Flips to rows counted from the top: at height 300, wy 10.6 rounds to 11 and gives row 288.
    y = height_ - static_cast<int>(std::trunc(wy + 0.5)) - 1;
}

bool k3dCamera::BoxToWindowRect(const geBox3& box, k3dRect& rect) const
{
    if (box.IsEmpty())
        return false;
    bool first = true;
    for (const gePoint3& corner : box.GetCorners()) {
        int x = 0;
        int y = 0;
        ProjectToWindow(corner, x, y);
        // The first corner seeds all four sides; starting from zeros would stretch the rectangle
        // to the window's corner.
        if (first) {
            rect = {x, y, x, y};
            first = false;
            continue;
        }
        rect.left = std::min(rect.left, x);
        rect.right = std::max(rect.right, x);
        rect.top = std::min(rect.top, y);
        rect.bottom = std::max(rect.bottom, y);
    }
    // Tested before clamping, which would press a rectangle outside the window onto its border and
    // make it look visible. On this return rect holds the unclamped values; for an empty box it is
    // untouched.
    if (rect.right < 0 || rect.bottom < 0 || rect.left >= width_ || rect.top >= height_)
        return false;
    ClampRectToView(rect);
    return true;
}

void k3dCamera::ClampRectToView(k3dRect& rect) const
{
    // The edges are inclusive, so the last column is width - 1. The 0 keeps the upper bound from
    // falling below the lower one, which std::clamp does not allow.
    const int maxX = std::max(width_ - 1, 0);
    const int maxY = std::max(height_ - 1, 0);
    rect.left = std::clamp(rect.left, 0, maxX);
    rect.right = std::clamp(rect.right, 0, maxX);
    rect.top = std::clamp(rect.top, 0, maxY);
    rect.bottom = std::clamp(rect.bottom, 0, maxY);
    // A rectangle handed in with its sides swapped shrinks to one line: left 50 and right 20
    // become 20 and 20.
    rect.left = std::min(rect.left, rect.right);
    rect.top = std::min(rect.top, rect.bottom);
}

bcUnitQuaternion dz::scene::PlanViewRotation()
{
    return bcUnitQuaternion();
}

bcUnitQuaternion dz::scene::IsometricViewRotation()
{
    // Each factor multiplied on turns about the viewer's axes after the ones before it, so the
    // order matters: first the plan turns about z, then it tilts about x, then it swings about y.
    bcUnitQuaternion q = Turn(-15.0, kZ);
    q.Multiply(Turn(34.0, kX));
    q.Multiply(Turn(-10.0, kY));
    return q;
}

bcUnitQuaternion dz::scene::AlongXViewRotation()
{
    // The first turn stands world z upright and the second brings the side round: the line of
    // sight runs along +x with -y to the right.
    bcUnitQuaternion q = Turn(90.0, kX);
    q.Multiply(Turn(-90.0, kY));
    return q;
}

bcUnitQuaternion dz::scene::AlongYViewRotation()
{
    // The line of sight runs along +y, with z up and x to the right.
    return Turn(90.0, kX);
}

/*
 * Shows an owned contour group as polylines at one height, gives it a flat 3D box and moves it to
 * and from an archive. Draw flattens the contours one after another into points_, which is only
 * scratch space and holds nothing of meaning between calls. UpdateBounds builds the box from the
 * group and the height, so a completed read in Serialize has to invalidate the box computed from
 * the old values.
 */
#include "scene/vdDrawableContourGroup.h"

#include "geometry/geDrawingReach.h"
#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"
#include "scene/k3dGraphicsView.h"
#include "platform/ArchiveException.h"
#include "platform/ArchiveVersion.h"
#include "platform/CArchive.h"
#include "util/MetricUnits.h"
#include "util/UnitFactors.h"

#include <cmath>

using namespace dz::util;

IMPLEMENT_SERIAL(vdDrawableContourGroup, k3dDrawable, 1)

namespace {

constexpr std::int32_t kVersion = 1;
// The flat box lies this far below the drawing height.
constexpr double kBoxBelowZ = 0.0001;

} // namespace

vdDrawableContourGroup::vdDrawableContourGroup() = default;

vdDrawableContourGroup::vdDrawableContourGroup(std::unique_ptr<vdContourGroup> group, double tolerance, double z,
                                               std::uint32_t colour)
    : group_(std::move(group)), tolerance_(tolerance), z_(z), colour_(colour)
{
}

// The group goes before the base removes the drawable from its list.
vdDrawableContourGroup::~vdDrawableContourGroup()
{
    group_.reset();
}

bool vdDrawableContourGroup::Draw(k3dGraphicsView& view)
{
    const double tolerance = IsMetricUnits() ? tolerance_ : tolerance_ * kInchPerMm;
    view.SetDrawColour(colour_);
    if (!group_)
        return true;
    for (const vdContour* contour : *group_) {
        // Emptying the shared buffer first means no points of the previous contour can be drawn
        // again with this one.
        points_.clear();
        contour->Flatten(points_, tolerance);
        if (!points_.empty())
            view.DrawPolylineAtZ(points_, z_, 0);
    }
    return true;
}

void vdDrawableContourGroup::UpdateBounds()
{
    if (!group_)
        return;
    geBox2 box;
    group_->MergeBoundingBox(box);
    if (box.IsInvalid())
        return;
    geBox3& cached = CachedBox();
    // Merging can only grow a box, so the old extent is dropped first. Both corners get the same
    // z: a height of 5 gives a box without thickness at 4.9999.
    cached.SetInvalid();
    cached.Merge(box.minX, box.minY, z_ - kBoxBelowZ);
    cached.Merge(box.maxX, box.maxY, z_ - kBoxBelowZ);
}

void vdDrawableContourGroup::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << kVersion;
        ar.WriteObject(group_.get());
        // The colour travels as a signed value and is cast back on reading, which keeps all 32
        // bits.
        ar << tolerance_ << z_ << static_cast<std::int32_t>(colour_);
        return;
    }
    dz::platform::ReadVersion(ar, kAnyOlderVersion, kVersion, "vdContourGroup::Serialize");
    // Held in locals until the checks pass; an exception before then frees the group just read.
    std::unique_ptr<vdContourGroup> group = ar.ReadOwned<vdContourGroup>();
    double tolerance = 0.0;
    double z = 0.0;
    std::int32_t colour = 0;
    ar >> tolerance >> z >> colour;
    if (!std::isfinite(tolerance) || !std::isfinite(z))
        throw ArchiveException(ArchiveException::Cause::badValue,
                               "vdDrawableContourGroup::Serialize - tolerance or height not finite");
    dz::geometry::RequireWithinReach({z}, "vdDrawableContourGroup");
    group_ = std::move(group);
    tolerance_ = tolerance;
    z_ = z;
    colour_ = static_cast<std::uint32_t>(colour);
    InvalidateBox();
}

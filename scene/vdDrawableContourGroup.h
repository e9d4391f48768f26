#pragma once
// A contour group shown in the 3D view as flat polylines at one height in
// one colour. It is a 3D drawable (drawn as lines, never hit) and a stored
// class; it owns its group.
//
// CONTRACT
// - The tolerance is kept in millimetres and converted for an inch
//   document when the group is flattened.
// - Reading refuses versions above 1 with the group's own text
//   ("vdContourGroup::Serialize - wrong version"), an object that is not a
//   contour group, and a tolerance or height that is not finite; nothing
//   is changed then.
//
// IMPLEMENTATION DETAILS
// Stored form, version 1: int32 version, the group through the archive's
// object writer (or null), double tolerance, double z, int32 colour.

#include "geometry/gePoint2.h"
#include "scene/k3dDrawable.h"
#include "platform/Export.h"

#include <cstdint>
#include <memory>
#include <vector>

class vdContourGroup;

class DZ_EXPORT vdDrawableContourGroup : public k3dDrawable {
    DECLARE_SERIAL(vdDrawableContourGroup)
public:
    // No group, tolerance 0, z 0, colour 0.
    vdDrawableContourGroup();
    vdDrawableContourGroup(std::unique_ptr<vdContourGroup> group, double tolerance, double z, std::uint32_t colour);
    ~vdDrawableContourGroup() override;

    void Serialize(CArchive& ar) override;
    // Each contour flattened into one line strip at z in the colour.
    bool Draw(k3dGraphicsView& view) override;
    void ComputeBoundingBox() override { UpdateBounds(); }
    // The flat box of the group's 2D box just below z; an empty group
    // leaves the cached box as it is.
    void UpdateBounds();

    const vdContourGroup* GetGroup() const { return group_.get(); }
    double GetTolerance() const { return tolerance_; }
    double GetZ() const { return z_; }
    std::uint32_t GetColour() const { return colour_; }

private:
    std::unique_ptr<vdContourGroup> group_;
    double tolerance_ = 0.0;
    double z_ = 0.0;
    std::uint32_t colour_ = 0;
    std::vector<gePoint2> points_;
};

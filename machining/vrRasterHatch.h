#pragma once
// Fills the area enclosed by a group of closed vectors with parallel lines
// at a spacing and an angle: either one contour per stretch of hatch line
// (separate lines) or zig-zag paths that join consecutive stretches along
// the boundary between them (traced). Pocket clearing rasters with it.
//
// The plane is cut into bands one spacing wide; the bands of each parity
// are intersected with the area in one clipping operation, and the band
// edges are the hatch lines: each piece of the area in a band is a closed
// contour whose sides on the band edges are the stretches of hatch line.
//
// CONTRACT
// - The boundary is borrowed or owned, as constructed; its box is taken
//   once, at construction.
// - Compute may run any number of times; each run discards the bands of the
//   one before. Its result is a new owning group that shares nothing with
//   the hatch, or null: no usable boundary, a spacing not above 0, more
//   than kMaxBands bands, a failed clipping, or nothing inside.
// - A failure inside the clipping or the output (the clipper running out of
//   memory) shows "Internal Error occured while creating raster paths" and
//   gives null.

#include "geometry/geBox2.h"
#include "platform/Export.h"

#include <list>
#include <memory>

class vdContour;
class vdContourGroup;
class vrRasterLineData;

class DZ_EXPORT vrRasterHatch {
public:
    // More bands than this (a spacing tiny beside the boundary) are refused.
    static constexpr int kMaxBands = 1000000;

    // Borrows the boundary.
    vrRasterHatch(const vdContourGroup* boundary, double tolerance);
    // Owns the boundary.
    vrRasterHatch(std::unique_ptr<vdContourGroup> boundary, double tolerance);
    ~vrRasterHatch();
    vrRasterHatch(const vrRasterHatch&) = delete;
    vrRasterHatch& operator=(const vrRasterHatch&) = delete;

    // The angle in degrees, counter-clockwise from the x axis.
    std::unique_ptr<vdContourGroup> Compute(double spacing, double angle, bool separateLines);

    // The steps of Compute.
    bool BuildLines(double spacing, double angle, bool oneWay);
    void ClearLines();
    // The band rectangles of one orientation, in band order; null when one
    // cannot be made.
    std::unique_ptr<vdContourGroup> MakeBandGroup(bool clockwise) const;
    // The next traced path, or null when no band has a free stretch left.
    std::unique_ptr<vdContour> NextTrace();

    const std::list<std::unique_ptr<vrRasterLineData>>& Lines() const { return lines_; }
    const geBox2& Box() const { return box_; }

private:
    std::unique_ptr<vdContourGroup> ComputeInsideClippingJob(bool separateLines);

    const vdContourGroup* boundary_;
    std::unique_ptr<vdContourGroup> ownedBoundary_;
    double tolerance_;
    geBox2 box_;
    std::list<std::unique_ptr<vrRasterLineData>> lines_;
};

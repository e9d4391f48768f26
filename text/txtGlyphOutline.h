#pragma once
// A FreeType glyph outline as contours of the system: lines stay lines,
// quadratic segments become cubic Bezier spans with control points
// S + 2/3 (B - S) and B + 1/3 (E - B), cubic segments stay Bezier spans;
// nothing is flattened. Points between two quadratic control points are the
// exact halves of their coordinates (FreeType's own decomposition truncates
// them to whole units). Each outline contour closes with a line back to its
// start when it ends elsewhere.
//
// Coordinates are the outline's, in font design units, first put through
// the slant matrix when one is given and then divided by the divisor (so
// that the reference height comes out as 1). Contours in PostScript
// direction are reversed, so every face gives the TrueType direction:
// outer contours clockwise, holes counter-clockwise.

#include "platform/Export.h"

#include <memory>

struct FT_Outline_;
class vdContourGroup;

struct DZ_EXPORT txtGlyphTransform {
    double divisor = 1.0;
    bool hasMatrix = false;
    double xx = 1.0;
    double xy = 0.0;
    double yx = 0.0;
    double yy = 1.0;
};

namespace dz::text {

// A new owning group (empty for an outline without points); null when the
// outline is malformed (a contour that starts with a cubic control point,
// tags that end a contour inside a cubic segment) or a span cannot be
// appended.
DZ_EXPORT std::unique_ptr<vdContourGroup> ConvertGlyphOutline(const FT_Outline_& outline,
                                                              const txtGlyphTransform& transform,
                                                              double tolerance);

} // namespace dz::text

/*
 * Turns a FreeType outline into a contour group by walking its tagged points. ConvertGlyphOutline
 * cuts the point array into contours, and ConvertContour reads the tags and drives a
 * ContourBuilder, which appends each segment as a line or a cubic span. One builder serves the
 * contours of a glyph in turn, each time in the order Start, segments, Finish. A failure at any
 * step gives null for the whole glyph, not a partial group.
 */
#include "text/txtGlyphOutline.h"

#include "geometry/vdContour.h"
#include "geometry/vdContourGroup.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <vector>

namespace {

struct DesignPoint {
    double x = 0.0;
    double y = 0.0;
};

DesignPoint Mid(const DesignPoint& a, const DesignPoint& b)
{
    // Design coordinates are whole numbers: their halves are exact.
    return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}

// Keeps the start and the current point in design units and transforms points only as they are
// appended, so comparisons and control point arithmetic work on the untransformed outline. It
// holds the transform by reference, which must outlive it.
class ContourBuilder {
public:
    ContourBuilder(const txtGlyphTransform& transform, double tolerance)
        : transform_(transform), tolerance_(tolerance)
    {
    }

    // The matrix works on design units, so it comes before the division. With xy = 0.2, the other
    // matrix values at their defaults and a divisor of 1000, (100, 500) becomes (200, 500) and
    // then (0.2, 0.5).
    gePoint2 Place(const DesignPoint& p) const
    {
        double x = p.x;
        double y = p.y;
        if (transform_.hasMatrix) {
            x = transform_.xx * p.x + transform_.xy * p.y;
            y = transform_.yx * p.x + transform_.yy * p.y;
        }
        return {x / transform_.divisor, y / transform_.divisor};
    }

    bool Start(const DesignPoint& p)
    {
        contour_ = std::make_unique<vdContour>(-1, tolerance_);
        start_ = current_ = p;
        return contour_->AppendPoint(Place(p));
    }
    bool Line(const DesignPoint& p)
    {
        current_ = p;
        return contour_->LineTo(Place(p));
    }
    bool Quadratic(const DesignPoint& control, const DesignPoint& end)
    {
        // Raises the degree without changing the curve. From (0, 0) with control (3, 3) to (6, 0),
        // the cubic control points are (2, 2) and (4, 2).
        const DesignPoint c1{current_.x + 2.0 / 3.0 * (control.x - current_.x),
                             current_.y + 2.0 / 3.0 * (control.y - current_.y)};
        const DesignPoint c2{control.x + 1.0 / 3.0 * (end.x - control.x), control.y + 1.0 / 3.0 * (end.y - control.y)};
        return Cubic(c1, c2, end);
    }
    bool Cubic(const DesignPoint& c1, const DesignPoint& c2, const DesignPoint& end)
    {
        current_ = end;
        // BezierTo takes the end point first, then the two control points.
        return contour_->BezierTo(Place(end), Place(c1), Place(c2));
    }
    // Closes with a line when the contour ends away from its start.
    std::unique_ptr<vdContour> Finish()
    {
        // The exact comparison works because both points are untransformed copies: a last segment
        // drawn to StartPoint() matches it to the bit and adds no closing line of zero length.
        if ((current_.x != start_.x || current_.y != start_.y) && !Line(start_))
            return nullptr;
        // The contour leaves the builder here, so Start must run before another segment is added.
        return std::move(contour_);
    }
    const DesignPoint& StartPoint() const { return start_; }

private:
    const txtGlyphTransform& transform_;
    double tolerance_;
    std::unique_ptr<vdContour> contour_;
    DesignPoint start_;
    DesignPoint current_;
};

// One outline contour, walked as FreeType's decomposition walks it.
std::unique_ptr<vdContour> ConvertContour(const FT_Outline& outline, int first, int last, ContourBuilder& builder)
{
    const auto point = [&](int i) {
        return DesignPoint{static_cast<double>(outline.points[i].x), static_cast<double>(outline.points[i].y)};
    };
    const auto tag = [&](int i) { return FT_CURVE_TAG(outline.tags[i]); };

    // i is the last point already used and end the last one that may be used; the loop steps
    // forward before it reads.
    int i = first;
    int end = last;
    DesignPoint start = point(first);
    if (tag(first) == FT_CURVE_TAG_CUBIC)
        return nullptr;
    if (tag(first) == FT_CURVE_TAG_CONIC) {
        // The contour starts between two control points, or at its last
        // point when that one lies on the curve.
        if (tag(last) == FT_CURVE_TAG_ON) {
            start = point(last);
            // The last point now serves as the start, so it is left out of the walk; the contour
            // gets back to it by closing.
            end = last - 1;
        } else {
            start = Mid(point(first), point(last));
        }
        // One step back, so that the loop's first step reads the first point again, this time as a
        // control point.
        i = first - 1;
    }
    if (!builder.Start(start))
        return nullptr;

    while (i < end) {
        ++i;
        switch (tag(i)) {
        case FT_CURVE_TAG_ON:
            if (!builder.Line(point(i)))
                return nullptr;
            break;
        case FT_CURVE_TAG_CONIC: {
            DesignPoint control = point(i);
            for (;;) {
                // The points ran out with a control point still pending, so its curve ends at the
                // start of the contour.
                if (i >= end) {
                    if (!builder.Quadratic(control, builder.StartPoint()))
                        return nullptr;
                    return builder.Finish();
                }
                ++i;
                const DesignPoint next = point(i);
                if (tag(i) == FT_CURVE_TAG_ON) {
                    if (!builder.Quadratic(control, next))
                        return nullptr;
                    break;
                }
                if (tag(i) != FT_CURVE_TAG_CONIC)
                    return nullptr;
                // Two control points in a row imply a curve point halfway between them: after (0,
                // 10) and (10, 10) the first curve ends at (5, 10), and (10, 10) becomes the
                // pending control point.
                if (!builder.Quadratic(control, Mid(control, next)))
                    return nullptr;
                control = next;
            }
            break;
        }
        default: {
            // Two cubic control points, then the end (the start when the
            // contour runs out).
            if (i + 1 > end || tag(i + 1) != FT_CURVE_TAG_CUBIC)
                return nullptr;
            const DesignPoint c1 = point(i);
            const DesignPoint c2 = point(i + 1);
            // The check above covers only the second control point, so i may now be end + 1. The
            // segment then has no end point of its own and closes the contour.
            i += 2;
            if (i <= end) {
                if (!builder.Cubic(c1, c2, point(i)))
                    return nullptr;
            } else {
                if (!builder.Cubic(c1, c2, builder.StartPoint()))
                    return nullptr;
                return builder.Finish();
            }
            break;
        }
        }
    }
    return builder.Finish();
}

} // namespace

std::unique_ptr<vdContourGroup> dz::text::ConvertGlyphOutline(const FT_Outline_& outline, const txtGlyphTransform& transform,
                                                    double tolerance)
{
    auto group = std::make_unique<vdContourGroup>();
    if (outline.n_points <= 0 || outline.n_contours <= 0)
        return group;
    // The direction is found once for the whole outline, so outer contours and holes are reversed
    // together and stay opposed. The cast is there because FreeType takes a non-const pointer.
    const bool reverse = FT_Outline_Get_Orientation(const_cast<FT_Outline*>(&outline)) == FT_ORIENTATION_POSTSCRIPT;
    ContourBuilder builder(transform, tolerance);
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        const int last = outline.contours[c];
        // Each entry is the index of a contour's last point, so entries must rise and stay inside
        // the point array. Entries 3 and 7 give the ranges 0 to 3 and 4 to 7.
        if (last < first || last >= outline.n_points)
            return nullptr;
        std::unique_ptr<vdContour> contour = ConvertContour(outline, first, last, builder);
        if (!contour)
            return nullptr;
        if (reverse && !contour->Reverse())
            return nullptr;
        // A lone point marks nothing that could be drawn or cut.
        if (!contour->IsSinglePoint())
            group->AddTail(std::move(contour));
        first = last + 1;
    }
    return group;
}

#pragma once
// The box of a contour's flattened points (vdContour::BoundingBox2D) kept
// up while the contour grows at its end by vdContour::AppendContour, at the
// cost of the spans each join brings: a drawing whose pieces join one after
// the other into one contour (a hatch's edges, circles drawn on one another)
// is not flattened again for each of its pieces.
//
// CONTRACT
// - Start takes the contour as it is; Joined, after each AppendContour on
//   that same contour, answers what BoundingBox2D would answer then, to the
//   bit. The join moves the end of the span that was last, so the box of
//   the points before that span is kept, and that span's points and the new
//   ones are merged into it.
// - Where the merging order could tell (a zero or unusable coordinate) or a
//   span has no points to give, Joined answers BoundingBox2D itself.

#include "geometry/geBox2.h"
#include "geometry/vdContour.h"
#include "platform/Export.h"

class DZ_EXPORT vdGrowingContourBox {
public:
    void Start(const vdContour& contour);
    geBox2 Joined(const vdContour& contour);

private:
    // The start and the points of every span before last_.
    geBox2 settled_;
    vdContour::ConstPosition last_;
    // False once a span gave no points: settled_ no longer counts.
    bool walked_ = false;
};

#pragma once
// A piece of an arc under a holding tab of a profile toolpath: an arc span
// that carries the tab's heights like a tab line, so that the profile cuts
// the arc, lifted over the tab, instead of chords of it.
//
// CONTRACT
// - Made for the level (square) tabs of a toolpath's own contours
//   (vdContour::TabArcs::Keep); a ramped tab turns it into tab lines, whose
//   heights can vary along the arc.
// - Never stored: the stored formats know tab lines only, and a preview
//   that is stored takes its tab arcs as tab lines first
//   (vdContour::FlattenTabArcs). An archive refuses to write one.
// - Clone and Split keep the class and the thickness; the pieces of a split
//   get the ratios interpolated at the split.

#include "geometry/vdArcSpan.h"
#include "geometry/vdTabHeights.h"
#include "platform/Export.h"

class DZ_EXPORT vdTabArcSpan : public vdArcSpan {
    DECLARE_DYNAMIC(vdTabArcSpan)
public:
    vdTabArcSpan(const gePoint3& start, const gePoint3& end, double bulge, double thickness,
                 std::int32_t typeWord = ToTypeWord(vdSpanType::Arc));

    std::unique_ptr<vdSpan> Clone() const override;
    bool Split(double t, std::unique_ptr<vdSpan>& first, std::unique_ptr<vdSpan>& second) const override;

    vdTabHeights& Heights() { return heights_; }
    const vdTabHeights& Heights() const { return heights_; }

private:
    vdTabHeights heights_;
};

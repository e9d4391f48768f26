#pragma once
// A holding tab: a position on the contour of the object that owns it, a
// span index (-1 when not placed) and a parameter along that span. Profile
// toolpaths turn tabs into raised runs of their cutting contours.
//
// IMPLEMENTATION DETAILS
// Stored form: the vdContourCarriage record, then int32 version 1.

#include "cad/vcCanvas.h"
#include "geometry/vdContourCarriage.h"
#include "platform/Export.h"

class vdContour;

class DZ_EXPORT vcToolpathTab : public vdContourCarriage {
    DECLARE_SERIAL(vcToolpathTab)
public:
    // The fill colour of a tab marker.
    static constexpr utColourRef kTabFill = MakeColourRef(240, 240, 0);
    static constexpr int kMarkerHalfSize = 4;

    vcToolpathTab() = default;
    vcToolpathTab(const vcToolpathTab&) = default;
    vcToolpathTab& operator=(const vcToolpathTab&) = default;
    explicit vcToolpathTab(const vdContourCarriage& carriage) : vdContourCarriage(carriage) {}
    // At the contour point nearest to the point.
    vcToolpathTab(const vdContour* contour, const gePoint2& point) : vdContourCarriage(contour, point) {}
    // Not placed unless index >= 0 and parameter in [0, 1].
    vcToolpathTab(int spanIndex, double parameter) : vdContourCarriage(spanIndex, parameter) {}

    void Serialize(CArchive& ar) override;

    // How a tab is marked: a hollow black square drawn in XOR (while it is
    // dragged, or over a transformed preview), or the square filled with
    // kTabFill and a small black pixel mark through it.
    enum class Marking { filled, xorOutline };
    // Nothing unless the position is valid on the contour.
    void Draw(const vdContour* contour, vcCanvas* canvas, Marking marking) const;
};

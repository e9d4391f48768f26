/*
 * Stores a tab as its base record followed by a version number, and draws it as a marker at its
 * position on the contour.
 */
#include "cad/vcToolpathTab.h"

#include "platform/CArchive.h"

IMPLEMENT_SERIAL(vcToolpathTab, vdContourCarriage, 1)

namespace {
constexpr std::int32_t kTabVersion = 1;
constexpr utColourRef kBlack = 0;
} // namespace

void vcToolpathTab::Serialize(CArchive& ar)
{
    vdContourCarriage::Serialize(ar);
    if (ar.IsStoring()) {
        ar << kTabVersion;
        return;
    }
    std::int32_t version = 0;
    ar >> version;
    // Versions start at 1, so zero and negatives are refused as well as newer ones.
    if (version < 1 || version > kTabVersion)
        throw StringException("vcToolpathTab::Serialize - wrong version");
}

void vcToolpathTab::Draw(const vdContour* contour, vcCanvas* canvas, Marking marking) const
{
    if (!canvas)
        return;
    const gePoint2 position = Position(contour);
    if (position.IsInvalid())
        return;
    if (marking == Marking::xorOutline) {
        canvas->DrawMarker(position, kMarkerHalfSize, kBlack, {.xorMode = true, .fillColour = kBlack});
        return;
    }
    canvas->DrawMarker(position, kMarkerHalfSize, kBlack, {.fill = true, .fillColour = kTabFill});
    const vcPixel p = canvas->WorldToPixel(position);
    // One polyline draws a vertical stroke, then a bar from left to right; its offsets are added
    // after the conversion to pixels, so zooming does not change its size.
    const vcPixel mark[] = {{p.x, p.y + 2}, {p.x, p.y - 2}, {p.x - 2, p.y - 2}, {p.x + 3, p.y - 2}};
    canvas->SetPen(kBlack, false);
    canvas->DrawPixelPolyline(mark, 4, false);
}

#pragma once
// The drawing object that shows a calculated toolpath on the 2D drawing:
// the toolpath's cutting paths as lines with direction arrows, or as a band
// as wide as the cutter, with the start and the holding tabs marked. The
// document keeps one per toolpath, keyed by the toolpath's GUID, on the
// toolpath-preview layer. It draws, and can be hit, only while its toolpath
// is in the linked toolpath list (its document's) and visible; it is never
// copied, transformed or machined.
//
// CONTRACT
// - The paths are owned for the object's whole life; the z of each span end
//   carries a radius (kind 1, V-bit carving) or a diameter (kind 2,
//   drilling), else nothing.
// - Kinds: 0 lines with arrows (and a tool-width band when filled with a
//   diameter), 1 a band of varying width, 2 hole circles, 3 lines only.
// - Arrows are spaced 60 pixels along each path; only those inside the
//   view's visible box are drawn, counted with integers, so any zoom ends.
// - The tool diameter is a number within the drawing's reach: loading
//   refuses any other, and so does saving.
//
// IMPLEMENTATION DETAILS
// Stored after the vcCadObject record, version 4: int32 version, GUID (16),
// the paths as an object, float64 tool diameter, byte diameter in
// millimetres, byte show start, byte has tabs, int32 kind. Versions 1 to 4
// read (fields from 2, 3 and 4 on); missing fields keep the defaults.

#include "cad/vcCadObject.h"
#include "cad/vcToolpathPreviewLink.h"
#include "machining/mcLinkedToolpaths.h"
#include "platform/Export.h"

#include <memory>
#include <vector>

class vcDrawingView;
class vdContour;

class DZ_EXPORT vcCadToolpathPreview : public vcCadObject, public mcLinkedToolpaths, public vcToolpathPreviewLink {
    DECLARE_SERIAL(vcCadToolpathPreview)
public:
    enum Kind : int { kLines = 0, kVBitBand = 1, kDrillHoles = 2, kPlainLines = 3 };

    static constexpr utColourRef kLineColour = MakeColourRef(72, 150, 150);
    static constexpr utColourRef kFillColour = MakeColourRef(200, 200, 255);
    static constexpr utColourRef kArrowColour = MakeColourRef(50, 50, 50);
    static constexpr utColourRef kTabColour = MakeColourRef(150, 200, 150);
    static constexpr utColourRef kStartFill = MakeColourRef(0, 200, 0);
    // Arrow spacing and arrow size, in pixels.
    static constexpr double kArrowSpacingPixels = 60.0;
    static constexpr double kArrowSizePixels = 6.0;
    // A tool band wider than this many pixels in radius is not filled.
    static constexpr int kMostBandPixels = 2000;

    // What the archive makes: a new GUID, no paths, diameter 0 in
    // millimetres, start shown, no tabs, kind 0.
    vcCadToolpathPreview();
    // Takes the paths; has tabs when the diameter is above 0 and a span of
    // the paths is a tab line.
    vcCadToolpathPreview(const GUID& toolpathId, std::unique_ptr<vdContourGroup> paths, int kind,
                         double toolDiameter, bool diameterInMM, bool showStart);
    ~vcCadToolpathPreview() override;

    void Serialize(CArchive& ar) override;

    bool CanTransform(int kinds) const override { return false; }
    void DrawTransformed(vcCanvas* canvas, const geMatrix3& m, utColourRef colour) override;
    void Draw(vcCanvas* canvas, vcCadLayer* layer, vcCadObject* owner) override;
    bool HitTest(vCursorHitRequest& request) override;
    void RecomputeBounds() override;

    const GUID& GetToolpathId() const { return toolpathId_; }
    GUID GetPreviewToolpathId() const override { return toolpathId_; }
    void SetToolpathId(const GUID& id) { toolpathId_ = id; }
    const vdContourGroup* Paths() const { return paths_.get(); }
    int GetKind() const { return kind_; }
    void SetKind(int kind) { kind_ = kind; }
    double GetToolDiameter() const { return toolDiameter_; }
    bool IsDiameterInMM() const { return diameterInMM_; }
    bool GetShowStart() const { return showStart_; }
    void SetShowStart(bool on) { showStart_ = on; }
    bool HasTabs() const { return hasTabs_; }
    utColourRef LineColour() const { return static_cast<utColourRef>(GetReserved(0)); }

    // The program-wide switch that draws previews filled to the tool's
    // width; off at start.
    static bool GetFillSwitch();
    static void SetFillSwitch(bool on);

private:
    // Whether the toolpath of the id is in the linked list and visible.
    bool ToolpathShown() const;
    // Half the tool diameter in document units.
    double ToolRadius() const;
    bool DrawFilled(vcCanvas& canvas, double tolerance);
    void DrawWidthBand(vcCanvas& canvas, const std::vector<gePoint2>& points, int count, double r, int pixelRadius);
    void DrawVariableBand(vcCanvas& canvas, const vdContour& contour, double tolerance);
    void DrawCirclePair(vcCanvas& canvas, const gePoint2& c0, const gePoint2& c1, double r0, double r1);
    void DrawDirectionArrows(vcCanvas& canvas, double spacing, double size, const std::vector<gePoint2>& points,
                             int count);
    void DrawTabEnds(vcCanvas& canvas, const vdContour& contour);
    void DrawTabEnd(vcCanvas& canvas, const gePoint2& point, const geVector2& u, bool towards);

    GUID toolpathId_;
    std::unique_ptr<vdContourGroup> paths_;
    std::int32_t kind_ = kLines;
    double toolDiameter_ = 0.0;
    bool diameterInMM_ = true;
    bool showStart_ = true;
    bool hasTabs_ = false;
};

namespace dz::machining {

// The six points of the band between two circles: c0, its tangent point,
// c1's tangent point, c1, and the two on the other side. False for a
// negative radius, centres within 1e-6, or one circle inside the other.
DZ_EXPORT bool TangentPolygon(double r0, const gePoint2& c0, double r1, const gePoint2& c1, gePoint2 out[6]);

// The symbol of a drill hole: a circle of the diameter crossed by its two
// diameters, every span end carrying the diameter as z. Null for an unset
// point or a diameter not above 0.
DZ_EXPORT std::unique_ptr<vdContour> MakeDrillHoleSymbol(const gePoint2& point, double diameter);

} // namespace dz::machining

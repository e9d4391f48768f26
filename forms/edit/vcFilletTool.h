#pragma once
// The fillet tool ("vcFilletTool"): rounds one corner of a contour at a
// time. While the fillet form is hosted in the drawing tool box, a click on
// a node where two straight spans meet replaces the corner by a tangent arc
// of the form's radius, shortening both spans to the arc's ends; the cursor
// tells in advance whether the corner under it can be rounded. Every click
// is one undo step ("Redondeo"); the right button leaves the tool.
//
// CONTRACT
// - The radius is the fillet form's (vcFilletFormLink), read at every look
//   at a corner; with another form hosted, or none, the tool does nothing.
// - A corner is two plain lines (kind NormalLine) of one contour object, the
//   first ending where the second starts. At a closed contour's first node
//   they are its last and its first span.
// - ComputeFillet refuses, with every out left null: a radius not above 0,
//   lines that continue each other or fold back (no opening angle), a
//   tangent length below kMinTangent, or a tangent longer than either line
//   by more than the document tolerance. Both quarter turns give a tangent
//   length equal to the radius.
// - A tangent point within the document tolerance of a line's far end takes
//   that end, and no line is made on that side.
// - Rounding a corner of a closed contour at its first node keeps the
//   contour's direction; its first span is then the rest of its old last
//   line (or the arc, when that line is used up whole).

#include "cad/vcCadTool.h"

#include <memory>

class vcCadContour;
class vdSpan;

class DZ_EXPORT vcFilletTool : public vcCadTool {
    DECLARE_DYNAMIC(vcFilletTool)
public:
    static constexpr const char* kName = "vcFilletTool";
    static constexpr int kNormalCursor = 479;
    static constexpr int kCanFilletCursor = 480;
    // Undo text "Redondeo".
    static constexpr int kFilletText = 518;
    // A shorter tangent is no fillet.
    static constexpr double kMinTangent = 1e-7;
    // The rounded object's box is repainted this many pixels wider.
    static constexpr int kRepaintPixels = 5;

    struct Corner {
        vcCadContour* object = nullptr;
        // The span ending at the corner and the one starting there.
        const vdSpan* first = nullptr;
        const vdSpan* second = nullptr;
    };
    struct Fillet {
        // Null when the arc takes the whole line on that side.
        std::unique_ptr<vdSpan> firstLine;
        std::unique_ptr<vdSpan> secondLine;
        std::unique_ptr<vdSpan> arc;
    };

    explicit vcFilletTool(vcDrawingDocument* document);

    void OnLButtonDown(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnRButtonUp(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;
    void OnMouseMove(vcDrawingView* view, unsigned flags, const vcPixel& pixel, const gePoint2& world) override;

    // The corner at the node within the view's pick distance of the point,
    // on the visible, snapping layers' visible, snappable contours.
    bool FindCorner(vcDrawingView* view, const gePoint2& point, Corner& corner) const;
    // The fillet of radius r between the two spans; with out null it only
    // tests.
    static bool ComputeFillet(double radius, const vdSpan& first, const vdSpan& second, Fillet* out);

    // Rounds the corner at the point with the radius; false when nothing
    // changed.
    bool RoundCorner(vcDrawingView* view, const gePoint2& point, double radius);

private:
    // The hosted fillet form's radius; false when the form is not hosted.
    bool FormRadius(double& radius) const;
};

#pragma once
// The polygon form of the drawing tool box: a regular polygon from a
// centre, a radius (centre to each vertex) and a number of sides, or a
// change of the selected regular polygon. The polygon tool is current while
// it is open and feeds it.
//
// CONTRACT
// - The number of sides lies within 3 to kMaxShapeCount: the spin button
//   stops there, and a typed count outside them is named when the polygon
//   is to be made (RegularShapeForm).
// - The values are remembered in "uiPolygonForm" at every apply.

#include "forms/edit/ShapeBuilders.h"
#include "forms/edit/widgets/RegularShapeForm.h"

#include <optional>

class DZ_EXPORT PolygonForm : public RegularShapeForm<vcPolygonFormLink> {
public:
    static constexpr int kTemplateId = 478;
    static constexpr int kTitleString = 516;
    static constexpr int kImageId = 478;
    static constexpr const char* kToolName = "vcDrawPolygonTool";

    enum Id : int { kSidesLabel = kCountLabel, kSides = kCount, kSidesSpin = kCountSpin };

    PolygonForm();

    // vcPolygonFormLink
    int GetSides() const override { return count_; }
    bool IsPolygonObject(const vcCadObject* object) const override;

    // The spin button's delta: 0 or less adds a side, above 0 removes one.
    void OnSidesDelta(int delta) { OnCountDelta(delta); }

    std::optional<PolygonShape> GetSelectedPolygon() const;
    double Radius() const { return radius_; }

protected:
    std::optional<RegularShapeValues> SelectedValues() const override;
    std::unique_ptr<vcCadContour> MakeShape(const gePoint2& centre, double radius, double inner) const override;
};

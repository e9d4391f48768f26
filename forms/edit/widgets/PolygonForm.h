#pragma once
// The polygon form of the drawing tool box: a regular polygon from a
// centre, a radius (centre to each vertex) and a number of sides, or a
// change of the selected regular polygon. The polygon tool is current while
// it is open and feeds it.
//
// CONTRACT
// - The number of sides stays within 3 to kMaxShapeCount: the spin button
//   stops there and a typed count is brought within it.
// - Apply is enabled only while the radius is above 0.
// - The values are remembered in "uiPolygonForm" at every apply.

#include "cad/vcDrawingFormLink.h"
#include "cad/vcSelectionMonitor.h"
#include "forms/edit/ShapeBuilders.h"
#include "forms/edit/widgets/uiEditForm.h"

#include <optional>

class DZ_EXPORT PolygonForm : public uiEditForm, public vcPolygonFormLink, public vcSelectionMonitor {
public:
    static constexpr int kTemplateId = 478;
    static constexpr int kTitleString = 516;
    static constexpr int kImageId = 478;
    static constexpr const char* kToolName = "vcDrawPolygonTool";

    enum Id : int {
        kSidesLabel = 1570, kSides = 1571, kSidesSpin = 1572, kCentreHeading = 1573, kCentreX = 1100,
        kCentreY = 1101, kCentreXLabel = 1121, kCentreYLabel = 1122, kRadiusLabel = 1574, kRadius = 1453,
        kUnits = 1069,
    };

    PolygonForm();
    ~PolygonForm() override;

    // vcPolygonFormLink
    void ReadControls() override;
    int GetSides() const override { return sides_; }
    void SetCentreAndRadius(double x, double y, double radius) override;
    bool CreateAt(const gePoint2& point, bool select) override;
    bool IsPolygonObject(const vcCadObject* object) const override;

    void OnSelectionChanged() override;
    bool UpdateControls() override;
    void OnApply();
    // The spin button's delta: 0 or less adds a side, above 0 removes one.
    void OnSidesDelta(int delta);

    std::optional<PolygonShape> GetSelectedPolygon() const;
    double Radius() const { return radius_; }
    gePoint2 Centre() const { return {centreX_, centreY_}; }

    void LoadSettings();
    void SaveSettings() const;

protected:
    bool OnInitDialog() override;

private:
    void BuildControls();
    void Exchange(bool save);
    void OnSidesFinished();
    bool ReplaceSelected();

    double centreX_ = 0.0;
    double centreY_ = 0.0;
    double radius_ = 1.0;
    int sides_ = 5;
};

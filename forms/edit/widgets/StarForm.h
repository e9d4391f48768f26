#pragma once
// The star form of the drawing tool box: a star from a centre, an outer
// radius, a number of points and an inner radius given as a percentage of
// the outer one, or a change of the selected star. The star tool is current
// while it is open and feeds it.
//
// CONTRACT
// - The number of points stays within 3 to kMaxShapeCount, the percentage
//   within 1 to 99: spin buttons stop there and typed values are brought
//   within them.
// - Apply is enabled only while the outer radius is above 0.
// - The values are remembered in "uiStarForm" at every apply.

#include "cad/vcDrawingFormLink.h"
#include "cad/vcSelectionMonitor.h"
#include "forms/edit/ShapeBuilders.h"
#include "forms/edit/widgets/uiEditForm.h"

#include <optional>

class DZ_EXPORT StarForm : public uiEditForm, public vcStarFormLink, public vcSelectionMonitor {
public:
    static constexpr int kTemplateId = 479;
    static constexpr int kTitleString = 517;
    static constexpr int kImageId = 479;
    static constexpr const char* kToolName = "vcDrawStarTool";
    static constexpr int kMinPercent = 1;
    static constexpr int kMaxPercent = 99;

    enum Id : int {
        kPointsLabel = 1570, kPoints = 1571, kPointsSpin = 1572, kCentreHeading = 1573, kCentreX = 1100,
        kCentreY = 1101, kCentreXLabel = 1121, kCentreYLabel = 1122, kRadiusLabel = 1574, kRadius = 1453,
        kUnits = 1069, kPercentLabel = 1575, kPercent = 1576, kPercentSpin = 1577,
    };

    StarForm();
    ~StarForm() override;

    // vcStarFormLink
    void ReadControls() override;
    int GetPoints() const override { return points_; }
    int GetInnerPercent() const override { return percent_; }
    void SetCentreAndRadius(double x, double y, double outerRadius) override;
    bool CreateAt(const gePoint2& point, bool select) override;
    bool IsStarObject(const vcCadObject* object) const override;

    void OnSelectionChanged() override;
    bool UpdateControls() override;
    void OnApply();
    void OnPointsDelta(int delta);
    void OnPercentDelta(int delta);

    std::optional<StarShape> GetSelectedStar() const;
    double OuterRadius() const { return radius_; }
    gePoint2 Centre() const { return {centreX_, centreY_}; }

    void LoadSettings();
    void SaveSettings() const;

protected:
    bool OnInitDialog() override;

private:
    void BuildControls();
    void Exchange(bool save);
    bool ReplaceSelected();

    double centreX_ = 0.0;
    double centreY_ = 0.0;
    double radius_ = 1.0;
    int points_ = 5;
    int percent_ = 50;
};

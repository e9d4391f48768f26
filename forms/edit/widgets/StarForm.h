#pragma once
// The star form of the drawing tool box: a star from a centre, an outer
// radius, a number of points and an inner radius given as a percentage of
// the outer one, or a change of the selected star. The star tool is current
// while it is open and feeds it.
//
// CONTRACT
// - The number of points lies within 3 to kMaxShapeCount, the percentage
//   within 1 to 99: spin buttons stop there, and a typed value outside
//   them is named when the star is to be made (RegularShapeForm).
// - The values are remembered in "uiStarForm" at every apply.

#include "forms/edit/ShapeBuilders.h"
#include "forms/edit/widgets/RegularShapeForm.h"

#include <optional>

class DZ_EXPORT StarForm : public RegularShapeForm<vcStarFormLink> {
public:
    static constexpr int kTemplateId = 479;
    static constexpr int kTitleString = 517;
    static constexpr int kImageId = 479;
    static constexpr const char* kToolName = "vcDrawStarTool";
    static constexpr int kMinPercent = 1;
    static constexpr int kMaxPercent = 99;

    enum Id : int {
        kPointsLabel = kCountLabel, kPoints = kCount, kPointsSpin = kCountSpin, kPercentLabel = 1575,
        kPercent = 1576, kPercentSpin = 1577,
    };

    StarForm();

    // vcStarFormLink
    int GetPoints() const override { return count_; }
    int GetInnerPercent() const override { return percent_; }
    bool IsStarObject(const vcCadObject* object) const override;

    void OnPointsDelta(int delta) { OnCountDelta(delta); }
    void OnPercentDelta(int delta);

    std::optional<StarShape> GetSelectedStar() const;
    double OuterRadius() const { return radius_; }

protected:
    std::optional<RegularShapeValues> SelectedValues() const override;
    std::unique_ptr<vcCadContour> MakeShape(const gePoint2& centre, double radius, double inner) const override;
    double InnerRadius() const override;
    void LoadExtraSettings() override;
    void SaveExtraSettings() const override;
    void BuildExtraControls() override;
    void ExchangeExtra(bool save) override;
    bool ExtraValuesValid() const override;
    bool RefuseExtraValues() override;
    void TakeExtraFrom(const RegularShapeValues& shape) override;

private:
    int percent_ = 50;
};

#pragma once
// A ball-nosed cutter: a quarter circle of the tool's radius at the tip.

#include "machining/mcTool.h"
#include "platform/Export.h"

class DZ_EXPORT mcBallNoseTool : public mcTool {
    DECLARE_SERIAL(mcBallNoseTool)
public:
    mcBallNoseTool();
    explicit mcBallNoseTool(const mcToolData& data);

    void Serialize(CArchive& ar) override;
    QString GetDescription() const override;
    std::unique_ptr<mcTool> Clone(bool inMM) const override;
    std::unique_ptr<mcTool> CreateOffsetTool(double allowance, bool inMM) const override;
    void SetDefaultName() override;
    bool IsSameTool(const mcTool* other) const override;
    // The sphere R - sqrt(R² - d²) about the tip.
    bool StampIntoGrid(const mcMovePoint& tip, int col0, int col1, int row0, int row1, double radiusSq,
                       rlfRelief& grid) override;
    float GetGridContactHeight(double x, double y, float floor, int col0, int col1, int row0, int row1,
                               double radiusSq, const rlfRelief& grid) const override;

    // Quarter circle from the tip to (R, R), then up to 10 R.
    bool BuildShape();

private:
    float SphereHeight(float d2) const;
};

#pragma once
// A cone of an included angle with a flat at its tip.

#include "machining/mcTool.h"
#include "platform/Export.h"

class DZ_EXPORT mcEngravingTool : public mcTool {
    DECLARE_SERIAL(mcEngravingTool)
public:
    mcEngravingTool();
    // The flat radius is half the flat diameter. An angle that is not a
    // finite number above 0 and below 180, or a flat that is not finite,
    // gives a tool without shape.
    mcEngravingTool(double includedAngle, double flatDiameter, const mcToolData& data);

    void Serialize(CArchive& ar) override;
    QString GetDescription() const override;
    std::unique_ptr<mcTool> Clone(bool inMM) const override;
    std::unique_ptr<mcTool> CreateOffsetTool(double allowance, bool inMM) const override;
    // 0 inside the flat, then the cone.
    double GetHeightAtRadius(float radius, bool inMM) const override;
    double GetRadiusAtHeight(float height, bool inMM) const override;
    double GetFlatRadius(bool inMM) const override;
    void SetDefaultName() override;
    bool HasFlatBottom() const override;
    float GetConeHeight(bool inMM) const override;
    double GetAngle() const override { return angle_; }
    bool IsSameTool(const mcTool* other) const override;
    bool StampIntoGrid(const mcMovePoint& tip, int col0, int col1, int row0, int row1, double radiusSq,
                       rlfRelief& grid) override;

    float GetSlope() const { return slope_; }
    bool BuildShape();

private:
    void SetAngle(double angle);

    double angle_ = 0.0;
    float flatRadius_ = 0.0f;
    float slope_ = 0.0f;
};

#pragma once
// A cone of an included angle whose point is rounded by a tip radius: the
// tip arc meets the cone at the tangent point (tangent radius, tangent
// height).

#include "machining/mcTool.h"
#include "platform/Export.h"

class DZ_EXPORT mcRadiusedEngravingTool : public mcTool {
    DECLARE_SERIAL(mcRadiusedEngravingTool)
public:
    mcRadiusedEngravingTool();
    // An angle above 179.9 is halved, and when still above it becomes 90;
    // the tip radius is limited to half the diameter. An angle that is not
    // a finite number above 0, or a tip radius that is not finite, gives a
    // tool without shape.
    mcRadiusedEngravingTool(double includedAngle, double tipRadius, const mcToolData& data);

    void Serialize(CArchive& ar) override;
    QString GetDescription() const override;
    std::unique_ptr<mcTool> Clone(bool inMM) const override;
    std::unique_ptr<mcTool> CreateOffsetTool(double allowance, bool inMM) const override;
    void SetDefaultName() override;
    float GetConeHeight(bool inMM) const override;
    double GetAngle() const override { return angle_; }
    bool IsSameTool(const mcTool* other) const override;
    bool StampIntoGrid(const mcMovePoint& tip, int col0, int col1, int row0, int row1, double radiusSq,
                       rlfRelief& grid) override;
    float GetGridContactHeight(double x, double y, float floor, int col0, int col1, int row0, int row1,
                               double radiusSq, const rlfRelief& grid) const override;

    float GetTipRadius(bool inMM) const;
    float GetSlope() const { return slope_; }
    float GetTangentRadius() const { return tangentRadius_; }
    float GetTangentHeight() const { return tangentHeight_; }
    bool BuildShape();

private:
    // The tip sphere inside the tangent radius, the cone outside it.
    float SphereHeight(float d2) const;
    float ConeHeightAt(float d) const;

    double angle_ = 0.0;
    float tipRadius_ = 0.0f;
    float slope_ = 0.0f;
    float tangentRadius_ = 0.0f;
    float tangentRadiusSq_ = 0.0f;
    float tangentHeight_ = 0.0f;
};

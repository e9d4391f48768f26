#pragma once
// A pointed cone of an included angle: its profile height grows by the
// slope tan(90° - angle / 2) per unit of radius, without limit, so its
// profile queries are answered from the angle rather than the outline.

#include "machining/mcTool.h"
#include "platform/Export.h"

class DZ_EXPORT mcVBitTool : public mcTool {
    DECLARE_SERIAL(mcVBitTool)
public:
    mcVBitTool();
    // An angle that is not a finite number above 0 and below 180 gives a
    // tool without shape, angle or slope.
    mcVBitTool(double includedAngle, const mcToolData& data);

    void Serialize(CArchive& ar) override;
    QString GetDescription() const override;
    std::unique_ptr<mcTool> Clone(bool inMM) const override;
    // Slope x radius, in the argument's units.
    double GetHeightAtRadius(float radius, bool inMM) const override;
    // Height / slope, in the argument's units.
    double GetRadiusAtHeight(float height, bool inMM) const override;
    void SetDefaultName() override;
    float GetConeHeight(bool inMM) const override;
    double GetAngle() const override { return angle_; }
    bool IsSameTool(const mcTool* other) const override;
    // The first pass index from 0 to 99 whose depth reaches the total; 100
    // when none does.
    int GetNumSteps(double step, double total) const override;
    // Passes that remove equal areas of the cone's cross-section.
    float GetStepDepth(int index, double step) const override;
    bool StampIntoGrid(const mcMovePoint& tip, int col0, int col1, int row0, int row1, double radiusSq,
                       rlfRelief& grid) override;
    virtual int GetKindCode() const { return 3; }

    float GetSlope() const { return slope_; }
    bool BuildShape();

protected:
    // The V-bit's text, which the diamond drag also takes as its name.
    QString VBitDescription() const;
    // Copies the angle and the slope.
    void CopyConeFrom(const mcVBitTool& source);

private:
    void SetAngle(double angle);

    double angle_ = 0.0;
    float slope_ = 0.0f;
};

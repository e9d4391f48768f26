#pragma once
// A drill with a pointed end of a point angle, or a flat end.

#include "machining/mcTool.h"
#include "platform/Export.h"

class DZ_EXPORT mcDrillTool : public mcTool {
    DECLARE_SERIAL(mcDrillTool)
public:
    mcDrillTool();
    // A point angle below 0, above 179.9 or not a number becomes 0: a
    // flat-ended drill.
    mcDrillTool(const mcToolData& data, double pointAngle);

    void Serialize(CArchive& ar) override;
    QString GetDescription() const override;
    std::unique_ptr<mcTool> Clone(bool inMM) const override;
    std::unique_ptr<mcTool> CreateOffsetTool(double allowance, bool inMM) const override;
    void SetDefaultName() override;
    bool IsSameTool(const mcTool* other) const override;
    virtual int GetKindCode() const { return 6; }

    // GetAngle stays the base's 0; this is the stored point angle.
    double GetPointAngle() const { return pointAngle_; }
    bool BuildShape();

private:
    double pointAngle_ = 0.0;
};

#pragma once
// An end mill whose corners are rounded by a tip radius.

#include "machining/mcTool.h"
#include "platform/Export.h"

class DZ_EXPORT mcRadiusedEndMillTool : public mcTool {
    DECLARE_SERIAL(mcRadiusedEndMillTool)
public:
    mcRadiusedEndMillTool();
    // The tip radius is limited to half the diameter (a ball-ended tool).
    mcRadiusedEndMillTool(double tipRadius, const mcToolData& data);

    void Serialize(CArchive& ar) override;
    QString GetDescription() const override;
    std::unique_ptr<mcTool> Clone(bool inMM) const override;
    std::unique_ptr<mcTool> CreateOffsetTool(double allowance, bool inMM) const override;
    void SetDefaultName() override;
    bool IsSameTool(const mcTool* other) const override;

    float GetTipRadius(bool inMM) const;
    bool BuildShape();

private:
    float tipRadius_ = 0.0f;
};

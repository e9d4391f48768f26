#pragma once
// A flat-bottomed cutter, optionally tapered along its cutting length.

#include "machining/mcTool.h"
#include "platform/Export.h"

namespace dz::machining {

// tan(2°) x length: how far a tapered end mill narrows over the length.
DZ_EXPORT double GetEndMillTaperOffset(double length);

} // namespace dz::machining

class DZ_EXPORT mcEndMillTool : public mcTool {
    DECLARE_SERIAL(mcEndMillTool)
public:
    mcEndMillTool();
    // A cutting length of 0 means 25 mm (1 inch for an inch tool).
    mcEndMillTool(const mcToolData& data, double cuttingLength, bool taper);

    void Serialize(CArchive& ar) override;
    QString GetDescription() const override;
    std::unique_ptr<mcTool> Clone(bool inMM) const override;
    std::unique_ptr<mcTool> CreateOffsetTool(double allowance, bool inMM) const override;
    // The maximum radius: the whole end is flat.
    double GetFlatRadius(bool inMM) const override;
    void SetDefaultName() override;
    bool HasFlatBottom() const override;
    bool IsSameTool(const mcTool* other) const override;
    // The whole disc is lowered to the tip height.
    bool StampIntoGrid(const mcMovePoint& tip, int col0, int col1, int row0, int row1, double radiusSq,
                       rlfRelief& grid) override;
    virtual int GetKindCode() const { return 1; }

    bool BuildShape(double cuttingLength, bool taper);
};

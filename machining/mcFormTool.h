#pragma once
// A cutter whose outline is given as it is: a profile drawn by the user.

#include "machining/mcTool.h"
#include "platform/Export.h"

class vdContour;

class DZ_EXPORT mcFormTool : public mcTool {
    DECLARE_SERIAL(mcFormTool)
public:
    mcFormTool();
    // An open contour becomes the outline; a closed or missing one leaves
    // the tool without a shape.
    mcFormTool(const vdContour* outline, const mcToolData& data);
    // The record is copied and becomes the outline.
    mcFormTool(const veContourData& outline, const mcToolData& data);

    void Serialize(CArchive& ar) override;
    QString GetDescription() const override;
    std::unique_ptr<mcTool> Clone(bool inMM) const override;
    void SetDefaultName() override;
    // Same data and outlines equal within 0.0001.
    bool IsSameTool(const mcTool* other) const override;
};

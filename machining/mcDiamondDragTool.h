#pragma once
// A diamond drag engraver: a V-bit that scratches a line of a given width
// instead of cutting.

#include "machining/mcVBitTool.h"
#include "platform/Export.h"

class DZ_EXPORT mcDiamondDragTool : public mcVBitTool {
    DECLARE_SERIAL(mcDiamondDragTool)
public:
    // The line width of a tool read from a record that has none.
    static constexpr double kDefaultLineWidth = 0.1;

    mcDiamondDragTool();
    // Stepdown becomes 99 % of the cone's height at the full diameter. A
    // line width that is not a finite number gives a tool without shape.
    mcDiamondDragTool(double lineWidth, double includedAngle, const mcToolData& data);

    void Serialize(CArchive& ar) override;
    QString GetDescription() const override;
    std::unique_ptr<mcTool> Clone(bool inMM) const override;
    bool IsSameTool(const mcTool* other) const override;
    int GetKindCode() const override { return 9; }

    float GetLineWidth(bool inMM) const;

private:
    double lineWidth_ = kDefaultLineWidth;
};

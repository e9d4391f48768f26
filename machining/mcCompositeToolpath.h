#pragma once
// A toolpath made of child toolpaths that are listed, output, simulated and
// saved as one entry: one child per region of a pocket or of a V-bit
// carving. The composite has no moves of its own; every operation goes to
// the children in order, and the children are chained: each starts where
// the one before it ends, the first at the composite's home point.
//
// IMPLEMENTATION DETAILS
// Stored form: the mcToolpath record, then int32 version 1, int32 child
// count and the children as objects. Children nest at most kMaxNesting
// composites deep in a stored record.

#include "machining/mcToolpath.h"

#include <memory>
#include <vector>

class DZ_EXPORT mcCompositeToolpath : public mcToolpath {
    DECLARE_SERIAL(mcCompositeToolpath)
public:
    // Composites inside composites in a stored record.
    static constexpr int kMaxNesting = 64;

    mcCompositeToolpath();
    mcCompositeToolpath(const QString& name, std::unique_ptr<mcTool> tool, const mcToolpathPosData* posData,
                        std::unique_ptr<veEntityGroup> entityGroup);
    // The children from the last to the first.
    ~mcCompositeToolpath() override;

    // Chains the child to the last one (its start moved to the last child's
    // last point) and appends it. Always true.
    bool AddToolpath(std::unique_ptr<mcToolpath> child);
    // Whether it has no child (the virtual IsEmpty is always false).
    bool HasNoChildren() const { return children_.empty(); }
    int GetChildCount() const { return static_cast<int>(children_.size()); }
    mcToolpath* GetChild(int i) const;
    // How deep an ordering goes: with recurse, nested composites too and,
    // with orderInside, the moves inside plain children.
    struct OrderDepth {
        bool recurse = false;
        bool orderInside = false;
    };
    // Orders the children for short travel from the home point (mode 3:
    // the engine's automatic mode). False when a nested ordering failed.
    bool OrderToolpaths(int mode, const OrderDepth& depth);

    void Serialize(CArchive& ar) override;
    bool Draw(k3dGraphicsView& view) override;
    void ComputeBoundingBox() override;
    void Transform(const geMatrix3& m) override;
    // The children's moves change; the composite's own data stay.
    void ApplyPositionData(const mcToolpathPosData* data, double zOffset, const mcMaterialBlock& material) override;
    bool Simulate(rlfRelief* relief, k3dGraphicsView* view, mcToolpathOutput* sink,
                  const mcMaterialBlock& material) override;
    void ComputeStatistics(mcToolpathStatistics& statistics) override;
    bool IsEmpty() const override { return false; }
    const std::uint8_t* GetMoveList() const override { return nullptr; }
    mcMovePoint GetLastPoint() const override;
    mcMovePoint GetFirstCutPoint() const override;
    bool Output(mcToolpathOutput* sink, bool firstToolpath) override;
    geBox2 GetCutBox2D() const override;
    void Scale(double factor) override;
    void ClampMinZ(double z) override;

private:
    // Each child starts at the point where the one before it ends, the
    // first at the home point.
    void Chain();

    std::vector<std::unique_ptr<mcToolpath>> children_;
};

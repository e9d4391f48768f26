#pragma once
// Drills one hole at each of a list of points: over the hole at the safe
// height, down to the hole's bottom in one plunge or in pecks with a
// retract to a retract height between them, and up to the safe height.
// The moves are written once, when the toolpath is constructed; the three
// heights are kept and stored with it.
//
// CONTRACT
// - Hole points are (x, y, absolute Z of the bottom) in document units.
// - The retract height is never above the safe Z (lowered at construction).
// - A hole whose bottom is at the safe Z is not drilled and gets no
//   segment; every segment written is closed.
// - A hole that would take more than kMaxPecks pecks (a peck step tiny
//   beside the depth), or a height that is not a finite number, leaves the
//   whole toolpath without moves.
// - Saving and loading refuse heights that are not numbers within the
//   drawing's reach.
//
// IMPLEMENTATION DETAILS
// Stored form: the mcToolpath record, then int32 version 2, startZ and
// peckStep (doubles), retractZ (double, version 2 only).

#include "geometry/gePoint3.h"
#include "machining/mcToolpath.h"

#include <vector>

class mcMaterialBlock;
class mcMoveListWriter;

class DZ_EXPORT mcDrillingToolpath : public mcToolpath {
    DECLARE_SERIAL(mcDrillingToolpath)
public:
    static constexpr int kMaxPecks = 1000000;

    // All three heights 0, no moves: what loading fills.
    mcDrillingToolpath();
    mcDrillingToolpath(const QString& name, std::unique_ptr<mcTool> tool, const std::vector<gePoint3>& holes,
                       const mcToolpathPosData* posData, const mcMaterialBlock& material, double startZ,
                       double peckStep, double retractZ, std::unique_ptr<veEntityGroup> entityGroup);

    void Serialize(CArchive& ar) override;

    double GetStartZ() const { return startZ_; }
    double GetPeckStep() const { return peckStep_; }
    double GetRetractZ() const { return retractZ_; }

    // The move list of the holes; false when a hole cannot be drilled
    // within the limits.
    bool BuildMoves(const std::vector<gePoint3>& holes, const mcMaterialBlock& material, mcMoveListWriter& out) const;
    // The pecks of one hole from the current point, then the retract to the
    // safe Z.
    bool AddPeckMoves(mcMovePoint& current, const mcMovePoint& hole, const mcMaterialBlock& material,
                      mcMoveListWriter& out) const;

private:
    double startZ_ = 0.0;
    double peckStep_ = 0.0;
    double retractZ_ = 0.0;
};
